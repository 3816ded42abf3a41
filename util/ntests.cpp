/*
 * Parses the -ntests text: empty means not given (-1), otherwise a whole number; readTestCount
 * prints an ERROR line on bad text.
 */
#include "util/ntests.h"

#include "util/console.h"
#include "util/inputerror.h"
#include "util/wholenumber.h"

bool validTestCount(const std::string& text) {
  long long tests;
  return text.empty() || readWholeNumber(text, tests);
}

bool readTestCount(const std::string& text, long long& tests) {
  tests = -1;
  if (text.empty()) return true;
  if (readWholeNumber(text, tests)) return true;
  consoleLine(optionValueError("-ntests", kNtestsWants, text));
  return false;
}
