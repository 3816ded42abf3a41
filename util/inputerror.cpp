/*
 * Builds the messages for input-file and option-value errors and prints them for a LineReader. The
 * *Error functions only compose text through errorText. The report* and readWholeField functions
 * print through consoleBreakLine. Line-based messages name the place with linePlace(path, line).
 */
#include "util/inputerror.h"

#include "util/console.h"
#include "util/error.h"
#include "util/strictnum.h"

namespace tavix {

std::string openInputError(const std::string& path) {
  return errorText("Cannot open input file " + path + ".");
}

std::string readInputError(const std::string& path, const std::string& reason) {
  // An empty reason adds no brackets: "... PATH." instead of "... PATH (reason).".
  return errorText("Failed reading input file " + path +
                   (reason.empty() ? "" : " (" + reason + ")") + ".");
}

std::string shortLineError(const std::string& path, long long line, int fields) {
  static const char* const kWords[] = {"zero", "one",   "two",   "three", "four", "five",
                                       "six",  "seven", "eight", "nine",  "ten"};
  // Counts from zero to ten are spelt out; any other count, negative ones included, is printed as
  // digits. For example, 3 gives "three" and 12 gives "12".
  const std::string count = fields >= 0 && fields <= 10 ? kWords[fields] : std::to_string(fields);
  return errorText(linePlace(path, line) + " has fewer than " + count + " tab-separated fields.");
}

bool reportOpenFailure(const LineReader& in) {
  // An open reader prints nothing and returns false, so callers can return as soon as the result
  // is true.
  if (in.isOpen()) return false;
  consoleBreakLine(openInputError(in.path()));
  return true;
}

bool reportReadFailure(const LineReader& in) {
  // Reaching the end of input is not a failure; only failed() leads to a message.
  if (!in.failed()) return false;
  consoleBreakLine(readInputError(in.path(), in.failureReason()));
  return true;
}

void reportShortLine(const LineReader& in, int fields) {
  // lineNumber is the line last returned, so the call must follow the next() that produced the
  // short line.
  consoleBreakLine(shortLineError(in.path(), in.lineNumber(), fields));
}

std::string optionValueMessage(const std::string& option, const std::string& wants,
                               const std::string& text) {
  // Carries no ERROR prefix, so the bare sentence can be used elsewhere; optionValueError adds the
  // prefix.
  return "Option " + option + " takes " + wants + ", not '" + text + "'.";
}

std::string optionValueError(const std::string& option, const std::string& wants,
                             const std::string& text) {
  return errorText(optionValueMessage(option, wants, text));
}

std::string wholeNumberError(const std::string& path, long long line, int column,
                             std::string_view text) {
  return wholeNumberError(linePlace(path, line), column, text);
}

std::string wholeNumberError(const std::string& place, int column, std::string_view text) {
  std::string s = place + ": column " + std::to_string(column) + " ('" + std::string(text) + "') ";
  // isWholeText picks the sentence: text of whole-number form that still failed gets the range
  // message, and anything else gets "not a whole number".
  s += isWholeText(text) ? "is out of range (a whole number from -2147483648 to 2147483647)."
                         : "is not a whole number.";
  return errorText(s);
}

bool readWholeField(const LineReader& in, int column, std::string_view text, int& out) {
  // On success out holds the value and nothing is printed.
  if (wholeInt(text, out)) return true;
  consoleBreakLine(wholeNumberError(in.path(), in.lineNumber(), column, text));
  return false;
}

std::string genotypeCountError(const std::string& path, long long line, size_t genotypes,
                               size_t samples) {
  return errorText(linePlace(path, line) + " has " + std::to_string(genotypes) +
                   " genotypes, but its header names " + std::to_string(samples) + " samples.");
}

}  // namespace tavix
