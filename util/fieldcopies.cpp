#include "util/fieldcopies.h"

#include <string_view>

#include "util/fastnum.h"
#include "util/fields.h"

namespace tavix {

void removeNL(std::string& s) {
  if (!s.empty() && s.back() == '\n') s.pop_back();
  s.resize(dropCR(s).size());
}

std::vector<std::string> parsestr(std::string s, char delim) {
  std::vector<std::string> out;
  forEachField(
      s, [&](std::string_view f) { out.emplace_back(f); }, delim);
  return out;
}

std::vector<short> parsesint(std::string s, char delim) {
  std::vector<short> out;
  forEachField(
      s,
      [&](std::string_view f) {
        out.push_back(f.empty() ? static_cast<short>(0) : fastToShort(f));
      },
      delim);
  return out;
}

std::vector<std::string> parsestrinterval(std::string s, char delim, int n, int a, int b) {
  removeNL(s);
  std::vector<std::string> out;
  size_t from = 0;
  int column = 1;  // column that starts at `from`
  // Columns 1..n as separate fields.
  for (; column <= n; ++column) {
    size_t pos = s.find(delim, from);
    if (pos == std::string::npos) {
      out.emplace_back(s, from);
      return out;  // the line ends within the first n columns
    }
    out.emplace_back(s, from, pos - from);
    from = pos + 1;
  }
  // Skip to column a.
  for (; column < a; ++column) {
    size_t pos = s.find(delim, from);
    if (pos == std::string::npos) return out;  // fewer than a columns
    from = pos + 1;
  }
  // The block: columns a .. a + b - 1 with their inner delimiters.
  size_t end = from;
  bool toEnd = false;
  for (int k = 0; k < b; ++k) {
    size_t pos = s.find(delim, end);
    if (pos == std::string::npos) {
      toEnd = true;
      break;
    }
    if (k == b - 1) {
      end = pos;
      break;
    }
    end = pos + 1;
  }
  if (toEnd) out.emplace_back(s, from);
  else out.emplace_back(s, from, end - from);
  return out;
}

}  // namespace tavix
