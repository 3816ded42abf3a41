#include "util/compressed.h"

#include <algorithm>
#include <thread>

#include <unistd.h>

#include <htslib/bgzf.h>
#include <htslib/hfile.h>
#include <htslib/hts_log.h>

namespace tavix {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

constexpr std::string_view kGzipMagic("\x1f\x8b", 2);
constexpr std::string_view kXzMagic(
    "\xfd"
    "7zXZ\0",
    6);
constexpr std::string_view kZstdMagic("\x28\xb5\x2f\xfd", 4);

}  // namespace

Compression detectCompression(std::string_view firstBytes) {
  if (startsWith(firstBytes, kGzipMagic)) return Compression::kGzip;
  return otherCompressionName(firstBytes).empty() ? Compression::kNone : Compression::kOther;
}

std::string otherCompressionName(std::string_view b) {
  if (startsWith(b, kXzMagic)) return "xz";
  if (startsWith(b, kZstdMagic)) return "zstd";
  // "BZh" and a block size digit; a text line starting "BZh1" is no plausible table.
  if (b.size() >= 4 && startsWith(b, "BZh") && b[3] >= '1' && b[3] <= '9') return "bzip2";
  return "";
}

std::string refusedCompressionReason(std::string_view firstBytes) {
  return "compressed with " + otherCompressionName(firstBytes) +
         "; only gzip and bgzip files are read";
}

int decompressionThreads() {
  static const int n = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
  return n;
}

void silenceHtslib() { hts_set_log_level(HTS_LOG_OFF); }

BGZF* openBgzfReader(int fd, std::string& reason) {
  silenceHtslib();
  hFILE* h = hdopen(fd, "r");
  if (!h) {
    ::close(fd);
    reason = "cannot start decompression";
    return nullptr;
  }
  BGZF* f = bgzf_hopen(h, "r");
  if (!f) {
    hclose_abruptly(h);
    reason = "not a valid gzip file";
    return nullptr;
  }
  if (bgzf_compression(f) == 0) {  // too short for a gzip header
    bgzf_close(f);
    reason = "not a valid gzip file";
    return nullptr;
  }
  if (bgzf_compression(f) == 2) {
    // A BGZF file ends with an empty block; without it the file was cut short.
    if (bgzf_check_EOF(f) == 0) {
      bgzf_close(f);
      reason = kMissingEofBlock;
      return nullptr;
    }
    const int threads = decompressionThreads();
    if (threads > 1) bgzf_mt(f, threads, 256);
  }
  return f;
}

bool wantsCompression(const std::string& name) {
  return name.size() > 3 && name.compare(name.size() - 3, 3, ".gz") == 0;
}

namespace {
constexpr int kMaxCompressionThreads = 16;
}  // namespace

bool BgzfWriter::open(int fd, int threads) {
  silenceHtslib();
  abandon();
  const int own = ::dup(fd);
  if (own < 0) return false;
  hFILE* h = hdopen(own, "w");
  if (!h) {
    ::close(own);
    return false;
  }
  const char mode[] = {'w', static_cast<char>('0' + kBgzfWriteLevel), '\0'};
  f_ = bgzf_hopen(h, mode);
  if (!f_) {
    hclose_abruptly(h);
    return false;
  }
  // More threads than a few only wait: one block of text compresses faster than the
  // writing thread fills the next.
  threads = std::min(std::max(threads, decompressionThreads()), kMaxCompressionThreads);
  if (threads > 1) bgzf_mt(f_, threads, 256);
  return true;
}

bool BgzfWriter::write(const char* data, size_t size) {
  return f_ && bgzf_write(f_, data, size) == static_cast<ssize_t>(size);
}

bool BgzfWriter::close() {
  if (!f_) return false;
  const int r = bgzf_close(f_);
  f_ = nullptr;
  return r == 0;
}

void BgzfWriter::abandon() {
  if (!f_) return;
  // Closing also flushes; what it writes no longer matters to the caller.
  (void)bgzf_close(f_);
  f_ = nullptr;
}

std::string bgzfReadProblem(BGZF* f, long long lastRead) {
  // A truncated block read by the worker threads ends like a clean end, so the
  // error code is checked as well as the result.
  if (lastRead >= 0 && f->errcode == 0) return "";
  return "corrupt or truncated compressed data";
}

}  // namespace tavix
