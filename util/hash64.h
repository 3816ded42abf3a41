// A fast 64-bit content hash for checksums and fingerprints (not cryptographic): it
// tells a changed, truncated or foreign file apart from the one recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tavix {

class Hash64 {
 public:
  // Adds bytes; feeding a text in pieces gives the same digest as feeding it whole.
  void update(const void* data, size_t size);
  void update(std::string_view s) { update(s.data(), s.size()); }
  // Adds a number as 8 bytes, so that fields cannot run into each other.
  void updateNumber(uint64_t v);

  // Digest of everything added so far (the state is unchanged).
  uint64_t digest() const;

  uint64_t size() const { return size_; }

 private:
  void mixWord(uint64_t w);

  uint64_t h_ = 0x243F6A8885A308D3ull;
  uint64_t size_ = 0;
  unsigned char pending_[8] = {};
  size_t npending_ = 0;
};

// How a file read through hashFileBlocks ended.
enum class FileRead { kDone, kCannotOpen, kFailed, kStopped };

// Reads the whole file in blocks into h, handing each block to onBlock once hashed;
// onBlock returning false stops the read (kStopped).
FileRead hashFileBlocks(const std::string& path, Hash64& h,
                        const std::function<bool(std::string_view)>& onBlock);

// Hashes a whole file; false when it cannot be opened or read.
bool hashFile(const std::string& path, uint64_t& digest, uint64_t& size);

// Sixteen lower-case hexadecimal digits.
std::string hex64(uint64_t v);

// Reads exactly sixteen hexadecimal digits; false otherwise.
bool parseHex64(std::string_view s, uint64_t& v);

}  // namespace tavix
