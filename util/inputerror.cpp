#include "util/inputerror.h"

#include "util/console.h"

std::string openInputError(const std::string& path) {
  return "ERROR: Cannot open input file " + path + ".";
}

std::string readInputError(const std::string& path, const std::string& reason) {
  return "ERROR: Failed reading input file " + path + (reason.empty() ? "" : " (" + reason + ")") +
         ".";
}

std::string shortLineError(const std::string& path, long long line, int fields) {
  static const char* const kWords[] = {"zero", "one", "two", "three", "four", "five",
                                       "six",  "seven", "eight", "nine", "ten"};
  const std::string count = fields >= 0 && fields <= 10 ? kWords[fields] : std::to_string(fields);
  std::string s = "ERROR: Line ";
  s += std::to_string(line);
  s += " of " + path + " has fewer than " + count + " tab-separated fields.";
  return s;
}

bool reportOpenFailure(const LineReader& in) {
  if (in.isOpen()) return false;
  consoleBreakLine(openInputError(in.path()));
  return true;
}

bool reportReadFailure(const LineReader& in) {
  if (!in.failed()) return false;
  consoleBreakLine(readInputError(in.path(), in.failureReason()));
  return true;
}

void reportShortLine(const LineReader& in, int fields) {
  consoleBreakLine(shortLineError(in.path(), in.lineNumber(), fields));
}

std::string optionValueError(const std::string& option, const std::string& wants,
                             const std::string& text) {
  return "ERROR: Option " + option + " takes " + wants + ", not '" + text + "'.";
}
