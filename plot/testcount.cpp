#include "plot/testcount.h"

#include <cstdio>
#include <cstdlib>

#include "util/console.h"
#include "util/error.h"
#include "util/ntests.h"

namespace tavix {

bool testsBehind(const PlotSettings& s, long long pvalues, const std::string& path,
                 long long& tests) {
  tests = s.ntests.value;
  if (tests < 0) {
    tests = pvalues;
    return true;
  }
  if (tests >= pvalues) return true;
  consoleLine(errorText("-ntests " + std::to_string(tests) + " is smaller than the " +
                        std::to_string(pvalues) + " p-values in " + path + "."));
  return false;
}

std::string thresholdText(double p) {
  char buf[40];
  // The fewest digits that give p back, up to three.
  for (int digits = 1; digits <= 3; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, p);
    if (std::strtod(buf, nullptr) == p) break;
  }
  // printf writes at least two exponent digits (1e-08); a reader writes 1e-8.
  std::string text = buf;
  const size_t e = text.find('e');
  if (e != std::string::npos) {
    size_t digit = e + 1;
    if (digit < text.size() && (text[digit] == '-' || text[digit] == '+')) ++digit;
    while (digit + 1 < text.size() && text[digit] == '0') text.erase(digit, 1);
    if (text[e + 1] == '+') text.erase(e + 1, 1);
  }
  return text;
}

}  // namespace tavix
