// Number extraction without string streams, identical to a classic-locale
// std::istringstream >> short / int / double (see streamconv_plain.h for the reference).
#pragma once

#include <string_view>

namespace tavix {

// Each scan returns false where the stream extraction would fail; `out` is then 0.
bool scanShort(std::string_view s, short& out);
bool scanInt(std::string_view s, int& out);
bool scanDouble(std::string_view s, double& out);

inline short fastToShort(std::string_view s) {
  short v;
  scanShort(s, v);
  return v;
}
inline int fastToInt(std::string_view s) {
  int v;
  scanInt(s, v);
  return v;
}
inline double fastToDouble(std::string_view s) {
  double v;
  scanDouble(s, v);
  return v;
}

}  // namespace tavix
