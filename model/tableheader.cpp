/*
 * Reads the sample names from a table's header, meaning the fields of its first line after the
 * leading columns.
 */
#include "model/tableheader.h"

#include <string_view>

#include "util/fields.h"
#include "util/inputerror.h"
#include "util/linereader.h"

namespace tavix {

bool readHeaderSamples(const std::string& path, int leading, std::vector<std::string>& samples) {
  samples.clear();
  LineReader in(path);
  // The report helpers print the failure and return true then; an empty file leaves samples empty.
  if (reportOpenFailure(in)) return false;
  std::string_view line;
  if (in.next(line)) headerSamples(line, leading, samples);
  return !reportReadFailure(in);
}

void headerSamples(std::string_view line, int leading, std::vector<std::string>& samples) {
  samples.clear();
  int column = 0;
  forEachField(line, [&](std::string_view f) {
    // With leading 4, "MarkerID\tMarkerChr\tMarkerPos\tLocus\tS0" yields only S0.
    if (++column > leading) samples.emplace_back(f.data(), f.size());
  });
}

}  // namespace tavix
