// Compressed files: recognition by their first bytes, the decompression threads, and
// the hand-over of a file the program opened itself to htslib's BGZF layer.
#pragma once

#include <string>
#include <string_view>

typedef struct BGZF BGZF;

namespace tavix {

enum class Compression { kNone, kGzip, kOther };

// What the first bytes of a file say; kOther names formats this program does not read
// (xz, bzip2, zstd), so that they are refused instead of parsed as text.
Compression detectCompression(std::string_view firstBytes);

// Name of a format reported as kOther ("xz", ...); empty otherwise.
std::string otherCompressionName(std::string_view firstBytes);

// Why a file of a format reported as kOther is refused ("compressed with xz; only gzip
// and bgzip files are read").
std::string refusedCompressionReason(std::string_view firstBytes);

// Threads decompressing one BGZF file beside the reading thread.
int decompressionThreads();

// Turns htslib's own log lines off, so that standard error stays empty.
void silenceHtslib();

// Opens gzip or BGZF reading on a file descriptor this program opened (never a name
// that htslib would interpret); the descriptor is owned by the result. On failure
// returns null with `reason` set, and the descriptor is closed.
BGZF* openBgzfReader(int fd, std::string& reason);

// True when a file name asks for bgzip-compressed output (it ends in ".gz").
bool wantsCompression(const std::string& name);

// Compression level of written BGZF files: level 4 takes a quarter of the CPU time of
// the default 6 for files about 4 % larger.
constexpr int kBgzfWriteLevel = 4;

// BGZF (bgzip) writing onto a descriptor this program opened, compressed on worker
// threads; the bytes are the same whatever the thread count.
class BgzfWriter {
 public:
  BgzfWriter() = default;
  ~BgzfWriter() { abandon(); }
  BgzfWriter(const BgzfWriter&) = delete;
  BgzfWriter& operator=(const BgzfWriter&) = delete;

  // Starts writing on a duplicate of fd (the caller keeps fd), compressing on `threads`
  // threads, at least the decompression threads' count; false on failure.
  bool open(int fd, int threads = 0);
  bool isOpen() const { return f_ != nullptr; }
  // False when the data could not be written.
  bool write(const char* data, size_t size);
  // Writes what is pending and the end-of-file block; false on failure.
  bool close();
  // Stops without caring what reached the file.
  void abandon();

 private:
  BGZF* f_ = nullptr;
};

// Why a BGZF file without its end-of-file block is refused.
constexpr const char* kMissingEofBlock =
    "truncated compressed file (the BGZF end-of-file block is missing)";

// After a BGZF read ended or failed: the reason it is not a clean end, or empty.
std::string bgzfReadProblem(BGZF* f, long long lastRead);

}  // namespace tavix
