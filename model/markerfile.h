// The binary form of the located marker table: its layout, numbers and byte order. All
// numbers are little-endian.
//
//   header   magic (8 bytes), version u32, flags u32 (0), samples u32, header line
//            length u32, the text table's header line, Hash64 of everything before
//   blocks   up to kBlockMarkers markers of one chromosome each, in table order; a
//            marker: identifier length u32 and bytes, position i32, locus i32, kind u8
//            (0 to 3: classes, packed; kWideKind: whole codes), then for a packed marker
//            its class table (3 x i16) and (samples + 3) / 4 bytes as in packedcodes.h,
//            for a wide one samples x i16
//   index    blocks u32; per block: chromosome length u32 and bytes, first marker u64,
//            markers u32, offset u64, size u64, least and greatest position i32,
//            Hash64 of the block's bytes u64; then Hash64 of the index before it
//   trailer  index offset u64, markers u64, Hash64 of these 16 bytes, end magic (8)
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace tavix {

inline constexpr char kMarkerFileMagic[8] = {'\x89', 'T', 'L', 'M', 'A', 'R', '\r', '\n'};
inline constexpr char kMarkerFileEnd[8] = {'T', 'L', 'M', 'A', 'R', 'E', 'N', 'D'};
inline constexpr uint32_t kMarkerFileVersion = 1;
inline constexpr size_t kMarkerFileTrailer = 32;
inline constexpr uint32_t kBlockMarkers = 512;
inline constexpr uint8_t kWideKind = 4;

// The form a located marker table is written in.
enum class MarkerFormat { kText, kBinary };
// What -format takes.
inline constexpr std::pair<const char*, MarkerFormat> kMarkerFormatWords[] = {
    {"text", MarkerFormat::kText}, {"binary", MarkerFormat::kBinary}};
inline constexpr const char* kMarkerFormatWants = "text or binary";

// True when the bytes start with the magic of the binary table.
inline bool hasMarkerFileMagic(std::string_view firstBytes) {
  return firstBytes.size() >= sizeof kMarkerFileMagic &&
         std::memcmp(firstBytes.data(), kMarkerFileMagic, sizeof kMarkerFileMagic) == 0;
}

// True when the file exists and starts with the magic of the binary table.
bool isBinaryMarkerFile(const std::string& path);

// Little-endian numbers appended to a byte string.
void putU32(std::string& out, uint32_t v);
void putU64(std::string& out, uint64_t v);
inline void putI32(std::string& out, int32_t v) { putU32(out, static_cast<uint32_t>(v)); }
void putI16(std::string& out, int16_t v);

// Reads little-endian numbers from a byte range; every read past the end fails and
// leaves the cursor failed.
class ByteCursor {
 public:
  ByteCursor(const char* data, size_t size) : p_(data), end_(data + size) {}

  // Inline: a block's reader calls these a few times per marker.
  bool u8(uint8_t& v) { return get(v, 1); }
  bool i16(int16_t& v) { return get(v, 2); }
  bool u32(uint32_t& v) { return get(v, 4); }
  bool i32(int32_t& v) { return get(v, 4); }
  bool u64(uint64_t& v) { return get(v, 8); }
  // n bytes as a view into the range.
  bool bytes(size_t n, std::string_view& v) {
    if (!take(n)) return false;
    v = std::string_view(p_, n);
    p_ += n;
    return true;
  }
  size_t left() const { return static_cast<size_t>(end_ - p_); }
  const char* here() const { return p_; }

 private:
  bool take(size_t n) {
    if (left() < n) {
      p_ = end_;
      return false;
    }
    return true;
  }
  // n little-endian bytes into v.
  template <class T>
  bool get(T& v, size_t n) {
    if (!take(n)) return false;
    uint64_t u = 0;
    for (size_t i = n; i-- > 0;) u = (u << 8) | static_cast<unsigned char>(p_[i]);
    v = static_cast<T>(u);
    p_ += n;
    return true;
  }
  const char* p_;
  const char* end_;
};

// "damaged binary table: WHAT": the reason of a read error for a file that fails a check.
std::string damagedReason(const std::string& what);

}  // namespace tavix
