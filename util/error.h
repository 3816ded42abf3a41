// The one error type of readers and engines, and the one place the "ERROR: " lines of
// the console are made. A reader or engine that meets a failure throws an Error; the
// command runner's boundary (util/failure.h) prints it and ends the command with
// status 1, its outputs removed.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavix {

// What every error line of the console starts with.
inline constexpr std::string_view kErrorPrefix = "ERROR: ";

// kErrorPrefix + message: every error line of the console.
std::string errorText(std::string_view message);

// kErrorPrefix + a literal, made at compile time: for a line that must be ready without
// allocating (a signal handler writes it).
template <std::size_t N>
struct ErrorLiteral {
  char text[kErrorPrefix.size() + N] = {};
  consteval ErrorLiteral(const char (&message)[N]) {
    std::size_t k = 0;
    for (char c : kErrorPrefix) text[k++] = c;
    for (std::size_t i = 0; i < N; ++i) text[k++] = message[i];
  }
};

// "Line N of FILE": how a message names a line of an input file.
std::string linePlace(std::string_view file, long long line);

class Error : public std::runtime_error {
 public:
  // A whole message (errorText adds the prefix); file and line (0: none) name what it
  // is about, for callers that act on the failure rather than print it.
  explicit Error(const std::string& message, std::string file = {}, long long line = 0);

  const std::string& file() const { return file_; }
  long long line() const { return line_; }
  // errorText(what()).
  std::string text() const;

 private:
  std::string file_;
  long long line_;
};

}  // namespace tavix
