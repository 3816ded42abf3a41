/*
 * Reads the .gen table line by line after its header, keeping the last usable coordinates of each
 * gene and erasing a gene whose later line is unusable. A start or end that is no whole number
 * stops the whole read.
 */
#include "plot/genetable.h"

#include "model/genecoords.h"
#include "plot/resulttable.h"
#include "util/console.h"
#include "util/fields.h"
#include "util/inputerror.h"
#include "util/linereader.h"

namespace tavix {

bool readGeneTable(const std::string& path, std::unordered_map<std::string, GeneLocation>& genes,
                   std::string_view only) {
  LineReader in(path);
  std::string_view line;
  if (const std::string error = readHeaderLine(in, line); !error.empty()) {
    consoleLine(error);
    return false;
  }
  while (in.next(line)) {
    // dropCR lets CRLF files read like plain ones; a line without a tab is taken whole as the
    // identifier.
    std::string_view id, rest = dropCR(line);
    if (!cutField(rest, id)) {
      id = rest;
      rest = {};
    }
    // Blank lines and lines without an identifier are skipped.
    if (id.empty() || (!only.empty() && id != only)) continue;
    std::string_view chr, startText, endText;
    if (!cutGeneCoordinates(rest, chr, startText, endText)) {
      genes.erase(std::string(id));  // a later unusable line leaves the gene without coordinates
      continue;
    }
    int start, end;
    // 3 and 4 are the 1-based column numbers reported in the error.
    if (!readWholeField(in, 3, startText, start) || !readWholeField(in, 4, endText, end))
      return false;
    if (start < 0 || start > end) {  // a plot has no place left of 0
      genes.erase(std::string(id));
      continue;
    }
    genes[std::string(id)] = GeneLocation{std::string(chr), start, end};
  }
  if (in.failed()) {
    consoleLine(readInputError(path, in.failureReason()));
    return false;
  }
  return true;
}

}  // namespace tavix
