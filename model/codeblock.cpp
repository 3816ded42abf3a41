/*
 * Copies the unpacked codes of the chosen markers end to end into one buffer. A first pass sizes
 * the buffer so that it is resized once, and only then does the second pass take the row pointers,
 * so a later resize cannot move rows already recorded.
 */
#include "model/codeblock.h"

namespace tavix {

void unpackMarkerBlock(const std::vector<Marker2>& markers, const uint32_t* index, size_t count,
                       std::vector<short>& buffer, std::vector<const short*>& rows) {
  size_t total = 0;
  for (size_t k = 0; k < count; ++k) total += markers[index[k]].codes().size();
  buffer.resize(total);
  rows.resize(count);
  size_t at = 0;
  for (size_t k = 0; k < count; ++k) {
    const PackedCodes& c = markers[index[k]].codes();
    c.unpack(buffer.data() + at);
    rows[k] = buffer.data() + at;
    at += c.size();
  }
}

}  // namespace tavix
