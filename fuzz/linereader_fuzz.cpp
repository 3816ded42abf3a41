// Line reader: the lines it hands out, joined by line feeds, give back the input.
#include <string>

#include "fuzz/fuzzutil.h"
#include "util/compressed.h"
#include "util/linereader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavix;
  fuzzSetUp();
  if (size == 0) return 0;
  // The first byte picks a block size, small enough to make lines outgrow it.
  const size_t block = 1 + data[0] % 64;
  const std::string_view text = fuzzText(data + 1, size - 1);
  // Text that opens like a compressed file is read as one: compressed_fuzz covers it.
  if (detectCompression(text) != Compression::kNone) return 0;
  fuzzWriteFile("in.txt", text);
  LineReader in("in.txt", block);
  std::string joined;
  std::string_view line;
  long long lines = 0;
  while (in.next(line)) {
    if (lines++) joined += '\n';
    joined.append(line);
  }
  if (!text.empty() && text.back() == '\n') joined += '\n';
  if (joined != text || in.failed() || in.lineNumber() != lines) fuzzFail("lines differ");
  return 0;
}
