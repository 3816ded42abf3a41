/*
 * Splits delimited lines into text, double or short fields, reads single numbers, orders
 * identifiers, checks file extensions and codes genotype pairs as small integers. parsestr,
 * parsedouble and parsesint cut with forEachField and parsestrlim with FieldCursor, so they share
 * one rule for delimiters and a final '\r'; numbers go through the fastnum readers. isInteger and
 * compareString build on strtoi and itostr, fextch and fextrm share withoutGz, and strtointvect
 * hands each text to one of the genotype coders. randBetween alone draws on shared state, the
 * rand() sequence.
 */
#include "util/routinefun.h"

#include <cstdlib>
#include <string_view>

#include "util/fastnum.h"
#include "util/fields.h"

void removeNL(std::string& s) {
  if (!s.empty() && s.back() == '\n') s.pop_back();
  // The '\r' check comes after the '\n' is gone, so "x\r\n" becomes "x" while "x\n\r" keeps its
  // '\n'.
  s.resize(dropCR(s).size());
}

std::vector<std::string> parsestr(std::string s, char delim) {
  std::vector<std::string> out;
  forEachField(s, [&](std::string_view f) { out.emplace_back(f); }, delim);
  return out;
}

std::vector<std::string> parsestrlim(const std::string& s, char delim, int limit) {
  std::vector<std::string> out;
  // The size test runs before next(), so no field past `limit` is cut, and a limit of 0 or less
  // returns nothing; a field that is not the line's last keeps its '\r', as "b\r" in "a\tb\r\tc".
  FieldCursor c(s, delim);
  std::string_view f;
  while (static_cast<int>(out.size()) < limit && c.next(f)) out.emplace_back(f);
  return out;
}

std::vector<double> parsedouble(std::string s, char delim) {
  std::vector<double> out;
  forEachField(s, [&](std::string_view f) { out.push_back(f.empty() ? 0.0 : fastToDouble(f)); },
               delim);
  return out;
}

std::vector<short> parsesint(std::string s, char delim) {
  std::vector<short> out;
  forEachField(
      s, [&](std::string_view f) { out.push_back(f.empty() ? static_cast<short>(0) : fastToShort(f)); },
      delim);
  return out;
}

std::vector<std::string> parsestrrevone(std::string s, char delim) {
  size_t pos = s.rfind(delim);
  if (pos == std::string::npos) return {std::string(), s};
  return {s.substr(0, pos), s.substr(pos + 1)};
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
    if (pos == std::string::npos) { toEnd = true; break; }
    // On the block's last column end stops on the delimiter that closes it, so inner delimiters
    // stay in the text. For "…\tAA\tAB\tBB" with a = 6, b = 2, end first moves past the tab after
    // AA, then stops on the tab after AB, giving "AA\tAB".
    if (k == b - 1) { end = pos; break; }
    end = pos + 1;
  }
  // A block cut short by the line end takes the rest; when the line ends on the delimiter that
  // opens column a, from equals s.size() and the field is empty.
  if (toEnd) out.emplace_back(s, from);
  else out.emplace_back(s, from, end - from);
  return out;
}

short strtosi(const std::string& s) { return fastToShort(s); }
int strtoi(const std::string& s) { return fastToInt(s); }
double strtof(const std::string& s) { return fastToDouble(s); }

std::string itostr(const int& v) { return std::to_string(v); }

// The round trip accepts only the text itostr would write, so "07", "+5", " 5", "-0" and "" fail,
// and so does "2147483648", which does not read back as itself.
bool isInteger(const std::string& s) { return itostr(strtoi(s)) == s; }

int compareString(const std::string& a, const std::string& b) {
  const bool ia = isInteger(a), ib = isInteger(b);
  if (ia && ib) {
    const int va = strtoi(a), vb = strtoi(b);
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
  // With a common prefix the shorter text comes first; the result is a size difference rather than
  // only -1 or 1, so callers test its sign.
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

namespace {

// A compressed file keeps the extension of its contents in front of ".gz".
std::string_view withoutGz(const std::string& name) {
  std::string_view v(name);
  // The length test leaves a bare ".gz" as it is, and the match is case-sensitive, so ".GZ" stays
  // the extension.
  if (v.size() > 3 && v.substr(v.size() - 3) == ".gz") v.remove_suffix(3);
  return v;
}

}  // namespace

bool fextch(const std::string& name, const std::string& ext) {
  const std::string_view v = withoutGz(name);
  const size_t pos = v.rfind('.');
  if (pos == std::string_view::npos) return false;
  return v.substr(pos + 1) == ext;
}

std::string fextrm(const std::string& name) {
  const std::string_view v = withoutGz(name);
  const size_t pos = v.rfind('.');
  return std::string(pos == std::string_view::npos ? v : v.substr(0, pos));
}

bool fileExists(const std::string& name) {
  std::ifstream in(name.c_str());
  return in.is_open();
}

bool filesOpen(std::ifstream* streams, int count) {
  for (int i = 0; i < count; ++i)
    if (streams[i].rdstate() != std::ios_base::goodbit) return false;
  return true;
}

short isATCGgeno(std::string g) {
  if (g.size() != 2) return 0;
  auto ok = [](char c) { return c == 'A' || c == 'T' || c == 'C' || c == 'G'; };
  if (!ok(g[0]) || !ok(g[1])) return 0;
  if (g[0] != g[1]) return 1;
  switch (g[0]) {
    case 'A': return 2;
    case 'T': return 3;
    case 'C': return 4;
    default: return 5;
  }
}

short isABgeno(std::string g) {
  if (g.size() != 2) return 0;
  auto ok = [](char c) { return c == 'A' || c == 'B'; };
  if (!ok(g[0]) || !ok(g[1])) return 0;
  if (g[0] != g[1]) return 1;
  return g[0] == 'A' ? 2 : 3;
}

std::vector<short> strtointvect(const std::vector<std::string>& texts, char coding) {
  std::vector<short> out;
  if (coding != 'A' && coding != 'G') return out;
  out.reserve(texts.size());
  for (const auto& t : texts) out.push_back(coding == 'A' ? isABgeno(t) : isATCGgeno(t));
  return out;
}

// Testing the bit keeps negative odd numbers odd, where n % 2 == 1 would be false for -3.
bool isOdd(int n) { return (n & 1) != 0; }

int randBetween(int x, int y) {
  const int lo = x < y ? x : y, hi = x < y ? y : x;
  // Unsigned span so that extreme bounds cannot overflow.
  const unsigned span = static_cast<unsigned>(hi) - static_cast<unsigned>(lo) + 1u;
  const unsigned r = static_cast<unsigned>(std::rand());
  // span wraps to 0 only for the full int range, and then r is used as it is. For (9, 1): lo 1,
  // span 9, so 1 + r % 9 lies in 1..9.
  return static_cast<int>(static_cast<unsigned>(lo) + (span == 0 ? r : r % span));
}
