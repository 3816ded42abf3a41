/*
 * Orders chromosome names: isInteger accepts a name only when fastToInt's value prints back as
 * exactly the same text, and compareString sorts such names first by value, then the others by
 * unsigned bytes.
 */
#include "util/chromorder.h"

#include "util/fastnum.h"

namespace tavix {

bool isInteger(const std::string& s) { return std::to_string(fastToInt(s)) == s; }

int compareString(const std::string& a, const std::string& b) {
  const bool ia = isInteger(a), ib = isInteger(b);
  if (ia && ib) {
    const int va = fastToInt(a), vb = fastToInt(b);
    return va < vb ? -1 : (va > vb ? 1 : 0);
  }
  if (ia) return -1;
  if (ib) return 1;
  const size_t len = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < len; ++i) {
    const unsigned char ca = static_cast<unsigned char>(a[i]);
    const unsigned char cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca > cb ? 1 : -1;
  }
  // Equal up to the shorter length, so the shorter name sorts first: "X" before "XY".
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

}  // namespace tavix
