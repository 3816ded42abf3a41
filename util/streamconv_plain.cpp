/*
 * Reads short, int and double through one classic-locale istringstream extraction and formats a
 * double through a classic-locale ostringstream.
 */
#include "util/streamconv_plain.h"

#include <locale>
#include <sstream>

namespace tavix {

namespace {

template <typename T>
bool extract(const std::string& s, T& out) {
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  T v{};
  in >> v;
  // fail() catches text with no number and a value out of range; text after the number is not
  // checked, so "42x" gives 42.
  if (in.fail()) {
    out = 0;
    return false;
  }
  out = v;
  return true;
}

}  // namespace

bool streamToShort(const std::string& s, short& out) { return extract(s, out); }
bool streamToInt(const std::string& s, int& out) { return extract(s, out); }
bool streamToDouble(const std::string& s, double& out) { return extract(s, out); }

std::string streamFormatDouble(double v) {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  os << v;
  return os.str();
}

}  // namespace tavix
