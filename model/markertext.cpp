/*
 * Writes one marker row as text: a line break, then the tab-separated fields, each number written
 * by appendInt.
 */
#include "model/markertext.h"

#include "util/fmtnum.h"

namespace tavix {

void appendMarkerRow(std::string& out, std::string_view id, std::string_view chr, int position,
                     int locus, const short* codes, size_t n) {
  // The break comes first, so the last row of a table ends without one.
  out += '\n';
  out += id;
  out += '\t';
  out += chr;
  out += '\t';
  appendInt(out, position);
  out += '\t';
  appendInt(out, locus);
  for (size_t i = 0; i < n; ++i) {
    out += '\t';
    appendInt(out, codes[i]);
  }
}

}  // namespace tavix
