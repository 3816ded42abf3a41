/*
 * Sets up and clears the fuzz drivers' working folder. fuzzSetUp runs first: it makes a unique
 * folder under TEST_TMPDIR, TMPDIR or /tmp, enters it and registers its removal at exit;
 * fuzzClearFolder empties that folder between runs, and fuzzFail aborts on a broken property.
 */
#include "fuzz/fuzzutil.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace tavix {

namespace {

std::filesystem::path gFolder;

// Leaves the folder before deleting it; errors are ignored, as this runs at exit.
void removeFolder() {
  std::error_code ec;
  std::filesystem::current_path(gFolder.parent_path(), ec);
  std::filesystem::remove_all(gFolder, ec);
}

}  // namespace

void fuzzSetUp() {
  if (!gFolder.empty()) return;
  const char* base = std::getenv("TEST_TMPDIR");
  if (!base || !*base) base = std::getenv("TMPDIR");
  if (!base || !*base) base = "/tmp";
  std::string pattern = std::string(base) + "/tavix-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) fuzzFail("cannot create a working folder");
  gFolder = pattern;
  std::filesystem::current_path(gFolder);
  std::atexit(removeFolder);
  const char* verbose = std::getenv("TAVIX_FUZZ_VERBOSE");
  // Standard output is flushed before it is pointed at /dev/null, so text already buffered still
  // appears.
  if (!verbose || std::string(verbose) != "1") {
    std::fflush(stdout);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::close(null);
    }
  }
}

void fuzzWriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fuzzFail("cannot write a fuzz input file");
}

void fuzzClearFolder() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(gFolder, ec))
    std::filesystem::remove_all(entry.path(), ec);
}

void fuzzFail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace tavix
