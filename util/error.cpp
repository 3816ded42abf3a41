/*
 * Builds the console's error strings from kErrorPrefix and a message, and the "Line N of FILE"
 * phrase. Error keeps its message for what(), with the file and line stored beside it.
 */
#include "util/error.h"

#include <utility>

namespace tavix {

std::string errorText(std::string_view message) {
  std::string s(kErrorPrefix);
  s += message;
  return s;
}

std::string linePlace(std::string_view file, long long line) {
  std::string s = "Line " + std::to_string(line) + " of ";
  s += file;
  return s;
}

Error::Error(const std::string& message, std::string file, long long line)
    : std::runtime_error(message), file_(std::move(file)), line_(line) {}

std::string Error::text() const { return errorText(what()); }

}  // namespace tavix
