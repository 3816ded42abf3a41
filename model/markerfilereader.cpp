/*
 * Opens the binary located marker table and checks it from the outside in before any marker is
 * read. The constructor validates the fixed header and the header line, then the end record, then
 * the index it points to, so every block's offset, size and marker range is known to tile the
 * bytes between header and index. readBlock then reads one block, checks its fields and checksum
 * in one pass, and only then hands wanted markers to the callback. Every failure throws through
 * fail, naming the file.
 */
#include "model/markerfilereader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "model/markerfile.h"
#include "model/tableheader.h"
#include "util/error.h"
#include "util/hash64.h"
#include "util/inputerror.h"

namespace tavix {

namespace {

// Magic, then four 32-bit fields: version, flags, sample count and header line length.
constexpr size_t kHeadFixed = sizeof kMarkerFileMagic + 16;

uint64_t hashOf(std::string_view bytes) {
  Hash64 h;
  h.update(bytes);
  return h.digest();
}

}  // namespace

MarkerFile::MarkerFile(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw Error(openInputError(path).substr(kErrorPrefix.size()), path);
  struct stat st;
  if (::fstat(fd_, &st) != 0) fail("");
  fileSize_ = static_cast<uint64_t>(st.st_size);
  // Smallest possible file: fixed header, empty header line, its 8-byte checksum and the trailer;
  // past this check, fileSize_ - least cannot wrap.
  const uint64_t least = kHeadFixed + 8 + kMarkerFileTrailer;
  if (fileSize_ < least) fail("truncated binary table: " + std::to_string(fileSize_) + " bytes");

  // Header.
  std::string head(kHeadFixed, '\0');
  readAt(0, head.size(), head.data(), "header");
  ByteCursor c(head.data(), head.size());
  std::string_view magic;
  uint32_t version = 0, flags = 0, samples = 0, headerSize = 0;
  c.bytes(sizeof kMarkerFileMagic, magic);
  c.u32(version);
  c.u32(flags);
  c.u32(samples);
  c.u32(headerSize);
  if (!hasMarkerFileMagic(magic)) fail(damagedReason("no binary table magic"));
  if (version != kMarkerFileVersion)
    fail("binary table of version " + std::to_string(version) + "; this Tavix reads version " +
         std::to_string(kMarkerFileVersion));
  // A longer header line would run into the trailer; comparing against the room left avoids adding
  // to headerSize.
  if (headerSize > fileSize_ - least) fail(damagedReason("header length past the end"));
  // The buffer grows to hold the header line and its 8-byte checksum, which covers the fixed
  // fields and the line together.
  head.resize(kHeadFixed + headerSize + 8);
  readAt(kHeadFixed, headerSize + 8, head.data() + kHeadFixed, "header");
  ByteCursor hc(head.data() + kHeadFixed + headerSize, 8);
  uint64_t headSum = 0;
  hc.u64(headSum);
  if (hashOf(std::string_view(head.data(), kHeadFixed + headerSize)) != headSum)
    fail(damagedReason("the header fails its checksum"));
  // Tested after the checksum, so a flipped flag bit in a damaged header is reported as a checksum
  // failure.
  if (flags != 0) fail(damagedReason("unknown flags " + std::to_string(flags)));
  header_.assign(head.data() + kHeadFixed, headerSize);
  samples_ = samples;
  std::vector<std::string> names;
  // The names are the header line's fields after the fourth; their count must match the stored
  // count that sizes every marker's codes.
  headerSamples(header_, 4, names);
  if (names.size() != samples_)
    fail(damagedReason("the header line names " + std::to_string(names.size()) +
                       " samples, the header " + std::to_string(samples_)));
  const uint64_t blocksStart = kHeadFixed + headerSize + 8;

  // Trailer.
  char tail[kMarkerFileTrailer];
  // The end record holds the index offset, the marker total, a checksum of those first 16 bytes,
  // and at byte 24 an 8-byte end mark that tells a cut-off file from a damaged one.
  readAt(fileSize_ - kMarkerFileTrailer, kMarkerFileTrailer, tail, "trailer");
  if (std::string_view(tail + 24, 8) != std::string_view(kMarkerFileEnd, 8))
    fail("truncated binary table: its end record is missing");
  ByteCursor tc(tail, kMarkerFileTrailer);
  uint64_t indexOffset = 0, tailSum = 0;
  tc.u64(indexOffset);
  tc.u64(markers_);
  tc.u64(tailSum);
  if (hashOf(std::string_view(tail, 16)) != tailSum)
    fail(damagedReason("the end record fails its checksum"));
  const uint64_t indexEnd = fileSize_ - kMarkerFileTrailer;
  // The index must sit between the blocks and the trailer and hold at least its 32-bit count and
  // 64-bit checksum, 12 bytes.
  if (indexOffset < blocksStart || indexOffset > indexEnd || indexEnd - indexOffset < 12)
    fail(damagedReason("index offset out of the file"));

  // Index.
  std::string index(indexEnd - indexOffset, '\0');
  readAt(indexOffset, index.size(), index.data(), "index");
  uint64_t indexSum = 0;
  ByteCursor sc(index.data() + index.size() - 8, 8);
  sc.u64(indexSum);
  if (hashOf(std::string_view(index.data(), index.size() - 8)) != indexSum)
    fail(damagedReason("the index fails its checksum"));
  ByteCursor ic(index.data(), index.size() - 8);
  uint32_t count = 0;
  ic.u32(count);
  // An entry takes at least 48 bytes (empty chromosome name plus fixed fields), so with 480 bytes
  // left at most 10 entries pass, before resize allocates.
  if (count > ic.left() / 48) fail(damagedReason("index holds too few entries"));
  blocks_.resize(count);
  uint64_t offset = blocksStart, first = 0;
  for (uint32_t b = 0; b < count; ++b) {
    Block& k = blocks_[b];
    uint32_t chrSize = 0;
    std::string_view chr;
    if (!ic.u32(chrSize) || !ic.bytes(chrSize, chr) || !ic.u64(k.first) || !ic.u32(k.count) ||
        !ic.u64(k.offset) || !ic.u64(k.size) || !ic.i32(k.minPos) || !ic.i32(k.maxPos) ||
        !ic.u64(k.checksum))
      fail(damagedReason("index entry " + std::to_string(b + 1) + " is cut short"));
    k.chr.assign(chr);
    // Blocks must follow each other without gap or overlap: each starts where the last ended,
    // continues the marker numbering, holds a marker and ends before the index.
    if (k.first != first || k.offset != offset || k.count == 0 || k.minPos > k.maxPos ||
        k.size > indexOffset - offset)
      fail(damagedReason("index entry " + std::to_string(b + 1) + " is inconsistent"));
    first += k.count;
    offset += k.size;
  }
  // Leftover entry bytes, blocks stopping short of the index or a total unlike the end record's
  // all mean the parts disagree.
  if (ic.left() != 0 || offset != indexOffset || first != markers_)
    fail(damagedReason("the index does not cover the table"));
}

MarkerFile::~MarkerFile() {
  if (fd_ >= 0) ::close(fd_);
}

void MarkerFile::fail(const std::string& reason) const {
  throw Error(readInputError(path_, reason).substr(kErrorPrefix.size()), path_);
}

void MarkerFile::readAt(uint64_t offset, size_t size, char* to, const char* what) const {
  size_t done = 0;
  while (done < size) {
    // pread leaves the descriptor's file offset untouched, so several threads can read blocks
    // through fd_ at once; short reads continue until size bytes arrive.
    const ssize_t got = ::pread(fd_, to + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail("");
    if (got == 0) fail("truncated binary table: its " + std::string(what) + " is cut short");
    done += static_cast<size_t>(got);
  }
}

// Numbers are shown from 1: index 2 with first 2048 and count 1024 reads block 3, markers 2049 to
// 3072.
std::string MarkerFile::blockName(size_t b) const {
  const Block& k = blocks_[b];
  return "block " + std::to_string(b + 1) + " (chromosome " + k.chr + ", markers " +
         std::to_string(k.first + 1) + " to " + std::to_string(k.first + k.count) + ")";
}

namespace {

// A marker of the block being read, checked but not yet handed on.
struct ParsedMarker {
  std::string_view id;
  int32_t position = 0, locus = 0;
  uint8_t kind = 0;
  bool wanted = false;
  // Entries 1 to 3 come from the record; entry 0 stays 0.
  short table[4] = {0, 0, 0, 0};
  const char* codes = nullptr;  // packed bytes or whole codes in the buffer
  uint32_t perClass[4] = {0, 0, 0, 0};
};

}  // namespace

bool MarkerFile::readBlock(size_t b, std::string& buffer,
                           const std::function<bool(MarkerRecord&)>& fn,
                           const std::function<bool(std::string_view, int)>* want,
                           const PackedArena* into, size_t intoOffset) const {
  const Block& k = blocks_[b];
  buffer.resize(k.size);
  readAt(k.offset, k.size, buffer.data(), "markers");
  // One pass checks the fields and counts the classes while the checksum runs beside it
  // (its chain of multiplications leaves the core idle otherwise). A failed field waits
  // until the checksum is known, so a damaged block is named as such; nothing is handed
  // on before both hold.
  thread_local std::vector<ParsedMarker> parsed;
  // Each thread reuses its own vector across blocks, so concurrent readBlock calls never share it.
  parsed.resize(k.count);
  Hash64 h;
  const char* hashed = buffer.data();
  ByteCursor c(buffer.data(), buffer.size());
  const size_t packedSize = (samples_ + 3) / 4;
  const char* failure = nullptr;
  uint32_t failed = 0, packedWanted = 0;
  for (uint32_t m = 0; m < k.count && !failure; ++m) {
    ParsedMarker& p = parsed[m];
    uint32_t idSize = 0;
    // The marker being parsed, so its error can still be named after the checksum is checked.
    failed = m;
    if (!c.u32(idSize) || !c.bytes(idSize, p.id) || !c.i32(p.position) || !c.i32(p.locus) ||
        !c.u8(p.kind)) {
      failure = "cut short";
      break;
    }
    if (p.id.empty()) failure = "no identifier";
    if (!failure && (p.position < k.minPos || p.position > k.maxPos))
      failure = "position outside the block's range";
    if (failure) break;
    // Asked before the codes are read: unwanted packed markers skip the validation below, though
    // their bytes are still checksummed.
    p.wanted = !want || (*want)(k.chr, p.position);
    std::string_view codes;
    if (p.kind == kWideKind) {
      if (!c.bytes(2 * samples_, codes)) failure = "cut short";
    } else {
      if (p.kind > 3) {
        failure = "unknown kind";
        break;
      }
      for (int j = 1; j <= 3; ++j) {
        int16_t v = 0;
        if (!c.i16(v)) failure = "cut short";
        p.table[j] = v;
      }
      if (failure || !c.bytes(packedSize, codes)) {
        failure = "cut short";
        break;
      }
      if (p.wanted) {
        bool valid = true;
        // Kind n needs table entries 1 to n nonzero and strictly rising, the rest zero: kind 2
        // with {5, 9, 0} passes, {9, 5, 0} fails.
        for (int j = 1; j <= 3; ++j) valid &= (p.table[j] != 0) == (j <= p.kind);
        for (int j = 2; j <= p.kind; ++j) valid &= p.table[j - 1] < p.table[j];
        if (!valid || !countPackedClasses(reinterpret_cast<const uint8_t*>(codes.data()), samples_,
                                          p.kind, p.perClass))
          failure = "invalid codes";
        ++packedWanted;
      }
    }
    p.codes = codes.data();
    // Whole words only, so the checksum never keeps a partial word between calls.
    const char* upto = buffer.data() + (static_cast<size_t>(c.here() - buffer.data()) & ~size_t{7});
    h.update(hashed, static_cast<size_t>(upto - hashed));
    hashed = upto;
  }
  // Also covers the bytes an early break never reached, so the digest always spans the whole block
  // as the writer hashed it.
  h.update(hashed, static_cast<size_t>(buffer.data() + buffer.size() - hashed));
  if (h.digest() != k.checksum) fail(damagedReason(blockName(b) + " fails its checksum"));
  if (failure)
    fail(damagedReason("marker " + std::to_string(k.first + failed + 1) + " of " + blockName(b) +
                       ": " + failure));
  if (c.left() != 0) fail(damagedReason(blockName(b) + " holds bytes past its markers"));

  // The wanted packed codes move into one allocation, so the block's buffer is reused.
  std::optional<PackedArena> own;
  if (packedWanted && !into) {
    own.emplace(size_t{packedWanted} * packedSize);
    into = &*own;
    intoOffset = 0;
  }
  std::optional<PackedArena::Holds> holds;
  if (packedWanted) holds.emplace(*into, packedWanted);
  // Each wanted packed marker takes the next packedSize bytes from intoOffset in block order, so a
  // caller's arena needs packedWanted * packedSize bytes there.
  size_t at = intoOffset;
  MarkerRecord r;
  r.chr = k.chr;
  for (uint32_t m = 0; m < k.count; ++m) {
    ParsedMarker& p = parsed[m];
    if (!p.wanted) continue;
    r.id = p.id;
    r.position = p.position;
    r.locus = p.locus;
    if (p.kind == kWideKind) {
      std::vector<short> whole(samples_);
      ByteCursor w(p.codes, 2 * samples_);
      for (size_t i = 0; i < samples_; ++i) {
        int16_t v = 0;
        w.i16(v);
        whole[i] = v;
      }
      r.codes = PackedCodes(whole);
      r.counts = countCodes(r.codes);
    } else {
      if (packedSize) std::memcpy(into->data() + at, p.codes, packedSize);
      holds->assign(r.codes, at, samples_, p.table, p.kind);
      // Counts come from the first pass's class tallies through the table, with no second scan of
      // the codes.
      r.counts = countsFromClasses(p.perClass, p.table, p.kind);
      at += packedSize;
    }
    // r is reused for every marker and its id views buffer, so fn must copy what it keeps before
    // returning.
    if (!fn(r)) return false;
  }
  return true;
}

}  // namespace tavix
