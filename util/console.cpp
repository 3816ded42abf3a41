/*
 * Sends all console text through one stream pointer that redirectConsole can swap. An atomic flag
 * records whether the text so far ends without a line feed. Every writer here updates that flag:
 * consoleText from the text's last character, line writers and error printers by clearing it, and
 * progress stars by setting it. consoleOwnLine and printError read it to add a line feed only when
 * one is needed.
 */
#include "util/console.h"

#include <atomic>
#include <iostream>

#include "util/error.h"
#include "util/failure.h"

namespace tavix {

namespace {

// Starts at standard output. Only the flag below is atomic, so this pointer is read and swapped
// without synchronisation.
std::ostream* target = &std::cout;

// Read by the signal thread, hence atomic.
std::atomic<bool> lineOpen{false};

// Empty text leaves the flag as it was, since it changes nothing about the last character on the
// console.
void noteText(std::string_view text) {
  if (!text.empty()) lineOpen.store(text.back() != '\n', std::memory_order_relaxed);
}

}  // namespace

std::ostream& consoleStream() { return *target; }

std::ostream& redirectConsole(std::ostream& to) {
  std::ostream& previous = *target;
  target = &to;
  return previous;
}

void consoleText(std::string_view text) {
  consoleStream() << text;
  noteText(text);
}

void consoleLine(std::string_view text) {
  // std::endl flushes, so error and final lines appear at once even when they follow unflushed
  // text.
  consoleStream() << text << std::endl;
  lineOpen.store(false, std::memory_order_relaxed);
}

void consoleBreakLine(std::string_view text) {
  consoleStream() << '\n';
  consoleLine(text);
}

void consoleOwnLine(std::string_view text) {
  if (consoleLineOpen()) consoleStream() << '\n';
  consoleLine(text);
}

bool consoleLineOpen() { return lineOpen.load(std::memory_order_relaxed); }

void printStepLine(const std::string& name) {
  std::string line = "\n" + name + " ";
  while (line.size() < 52) line += '.';  // 51 characters after the line feed
  line += "  ";
  consoleText(line);
}

void printStepDone() { consoleText("[Done]\n"); }

void printFileCheckError() {
  consoleLine(
      errorText("One or more of the necessary files could not be located in the current "
                "directory or the file extensions do not match the requirements.\nPlease review "
                "the input parameters."));
}

void printException(const std::exception& e) {
  // A ReportedFailure's text is already on the console, so nothing is printed for it.
  if (dynamic_cast<const ReportedFailure*>(&e)) return;
  consoleStream() << "\nException: " << e.what() << "\n";
  lineOpen.store(false, std::memory_order_relaxed);
}

void printError(const Error& e) {
  if (consoleLineOpen()) consoleStream() << '\n';
  consoleStream() << kErrorPrefix << e.what() << std::endl;
  lineOpen.store(false, std::memory_order_relaxed);
}

void ProgressBar::advance() {
  count_ += 1;
  // With total 4, the first call gives ratio 0.25 and shown_ 0, so k = int(12.5) = 12 stars and
  // shown_ becomes 0.24. The second gives 0.26 / 0.02, so 13 stars and shown_ 0.50.
  const float ratio = count_ / total_;
  if (ratio >= shown_ + kProgressStep) {
    const int k = static_cast<int>((ratio - shown_) / kProgressStep);
    for (int i = 0; i < k; ++i) consoleStream().put('*');
    lineOpen.store(true, std::memory_order_relaxed);
    consoleStream().flush();  // show progress as it happens, also on a terminal
    // shown_ grows by whole steps only, so the unprinted remainder of a step carries over to later
    // calls.
    shown_ = static_cast<float>(shown_ + k * kProgressStep);
  }
}

void ProgressBar::finish() { consoleText("*  [Done]\n"); }

}  // namespace tavix
