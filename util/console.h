// Console conventions shared by every engine: step lines, progress bars and the
// common messages. Everything goes to standard output.
#pragma once

#include <exception>
#include <ostream>
#include <string>
#include <string_view>

namespace tavix {

class Error;

// Exit statuses of engines, parsers and the program.
constexpr int kExitOk = 0;
constexpr int kExitError = 1;

// The one stream every console text goes to, so that a quiet or log-file option is a
// single switch. Use it only through the functions below or for streamed numbers.
std::ostream& consoleStream();

// Sends all console text to `to` from now on (standard output at start); returns the
// stream it went to before.
std::ostream& redirectConsole(std::ostream& to);

// Writes text as it is.
void consoleText(std::string_view text);

// Writes text and a line feed, then flushes (error and final lines).
void consoleLine(std::string_view text);

// consoleLine after a line feed: ends an open step line or bar first.
void consoleBreakLine(std::string_view text);

// consoleLine on a line of its own: a line feed first only when the console text so
// far does not end with one (after a step line or progress stars).
void consoleOwnLine(std::string_view text);

// True when the console text so far does not end with a line feed.
bool consoleLineOpen();

// "\n" + name + " " + dots to 51 characters + two blanks.
void printStepLine(const std::string& name);

// "[Done]\n".
void printStepDone();

// The common file-check message followed by a line end.
void printFileCheckError();

// "\nException: " + what + "\n"; nothing for a failure already reported (util/failure.h).
void printException(const std::exception& e);

// The ERROR line of an Error (util/error.h) on a line of its own, without allocating
// (it may report a failed allocation).
void printError(const Error& e);

// The 51-character scale line of every progress bar.
constexpr const char* kProgressScale = "0%.....................50%.....................100%";

// Share of the work one star of a progress bar stands for.
constexpr double kProgressStep = 0.02;

// Single-precision progress arithmetic shared by the engines' bars.
class ProgressBar {
 public:
  explicit ProgressBar(float total) : total_(total) {}
  // Counts one item and prints the stars it earns.
  void advance();
  // "*  [Done]\n".
  static void finish();

 private:
  float count_ = 0;
  float total_;
  float shown_ = 0;
};

}  // namespace tavix
