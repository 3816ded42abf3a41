// What every fuzz driver shares: a private working folder for the files a reader
// takes by name, and a silent console.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavix {

// Enters a fresh folder of its own (removed at exit) and sends standard output to
// /dev/null; later calls do nothing. TAVIX_FUZZ_VERBOSE=1 keeps the console.
void fuzzSetUp();

// Writes bytes to `name` inside the working folder.
void fuzzWriteFile(const std::string& name, std::string_view bytes);

// Removes everything a run left in the working folder.
void fuzzClearFolder();

// The input as text.
inline std::string_view fuzzText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Stops the process loudly: a property the driver checks does not hold.
[[noreturn]] void fuzzFail(const char* what);

}  // namespace tavix
