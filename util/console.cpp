#include "util/console.h"

#include <iostream>

#include "util/failure.h"

std::ostream& consoleStream() { return std::cout; }

void consoleText(std::string_view text) { std::cout << text; }

void consoleLine(std::string_view text) { std::cout << text << std::endl; }

void printStepLine(const std::string& name) {
  std::string line = "\n" + name + " ";
  while (line.size() < 52) line += '.';  // 51 characters after the line feed
  line += "  ";
  std::cout << line;
}

void printStepDone() { std::cout << "[Done]\n"; }

void printFileCheckError() {
  std::cout << "ERROR: One or more of the necessary files could not be located in the current "
               "directory or the file extensions do not match the requirements.\nPlease review "
               "the input parameters."
            << std::endl;
}

void printException(const std::exception& e) {
  if (dynamic_cast<const ReportedFailure*>(&e)) return;
  std::cout << "\nException: " << e.what() << "\n";
}

void ProgressBar::advance() {
  count_ += 1;
  const float ratio = count_ / total_;
  if (ratio >= shown_ + 0.02) {
    const int k = static_cast<int>((ratio - shown_) / 0.02);
    for (int i = 0; i < k; ++i) std::cout.put('*');
    std::cout.flush();  // show progress as it happens, also on a terminal
    shown_ = static_cast<float>(shown_ + k * 0.02);
  }
}

void ProgressBar::finish() { std::cout << "*  [Done]\n"; }
