// Compressed reading: bgzip-compressed text reads back as the text; the same stream
// with bytes damaged or cut short either reads or fails cleanly, never out of bounds.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "fuzz/fuzzutil.h"
#include "util/compressed.h"
#include "util/linereader.h"

namespace tavix {

namespace {

// The lines of a file joined by line feeds; false when the reader failed.
bool readBack(const char* name, size_t block, std::string& joined) {
  LineReader in(name, block);
  std::string_view line;
  long long lines = 0;
  while (in.next(line)) {
    if (lines++) joined += '\n';
    joined.append(line);
  }
  return !in.failed();
}

}  // namespace

}  // namespace tavix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavix;
  fuzzSetUp();
  if (size < 4) return 0;
  // Byte 0: block size; bytes 1-2: where to damage the stream (0 keeps it whole);
  // byte 3: the damage (0 cuts the stream there, otherwise an XOR mask).
  const size_t block = 1 + data[0] % 64;
  const size_t at = static_cast<size_t>(data[1]) << 8 | data[2];
  const uint8_t damage = data[3];
  const std::string_view text = fuzzText(data + 4, size - 4);

  const int fd = ::open("in.gz", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) fuzzFail("cannot write the stream");
  BgzfWriter writer;
  if (!writer.open(fd) || !writer.write(text.data(), text.size()) || !writer.close())
    fuzzFail("cannot compress");
  ::close(fd);

  std::string joined;
  if (at == 0) {
    if (!readBack("in.gz", block, joined)) fuzzFail("a whole stream failed");
    if (!text.empty() && text.back() == '\n') joined += '\n';
    if (joined != text) fuzzFail("lines differ");
    return 0;
  }
  FILE* f = std::fopen("in.gz", "rb");
  std::string bytes;
  char buf[4096];
  for (size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, got);
  std::fclose(f);
  const size_t pos = (at - 1) % bytes.size();
  if (damage == 0) bytes.resize(pos);
  else bytes[pos] = static_cast<char>(bytes[pos] ^ damage);
  fuzzWriteFile("in.gz", bytes);
  readBack("in.gz", block, joined);  // may fail; must not crash
  return 0;
}
