/*
 * Builds, shares and reads 2-bit packed genotype codes. The constructor finds the distinct nonzero
 * codes, sorts them into the class table and packs each sample's class index, or keeps whole
 * shorts when there are more than three; assignPacked instead takes bytes already packed, after
 * checking them. Each PackedCodes holds a counted Store, and copies share it; drop frees it with
 * munmap or delete when its last holder lets go. PackedArena and its Holds let many markers point
 * into one store, and gatherPackedCodes moves the packed markers of a table into such an arena.
 */
#include "model/packedcodes.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "model/codecounts.h"
#include "util/hugepages.h"

namespace tavix {

namespace {

// Only stores of at least two huge pages are mapped; the rest come from operator new.
constexpr size_t kHugePage = size_t{2} << 20, kPage = 4096;

}  // namespace

PackedCodes::Store* PackedCodes::newStore(size_t bytes, bool large) {
  if (large && bytes >= 2 * kHugePage) {
    // The page count includes the 8-byte head and rounds up: 4 MB of codes gives (8 + 4194304 +
    // 4095) / 4096 = 1025 pages.
    const size_t pages = (kStoreHead + bytes + kPage - 1) / kPage;
    void* raw = ::mmap(nullptr, pages * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                       -1, 0);
    // A failed map falls through to operator new.
    if (raw != MAP_FAILED) {
      adviseHugePages(raw, pages * kPage);
      // The store starts with one holder, the caller; mappedPages tells drop which way to free it.
      return new (raw) Store{{1}, static_cast<uint32_t>(pages)};
    }
  }
  void* raw = ::operator new(kStoreHead + bytes);
  return new (raw) Store{{1}, 0};
}

void PackedCodes::drop(Store* s) {
  // A sole holder frees without the atomic write: no one else can reach the store.
  if (s->holders.load(std::memory_order_acquire) == 1 ||
      s->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // Read before the destructor runs, since the header lives inside the memory about to be freed.
    const size_t pages = s->mappedPages;
    s->~Store();
    if (pages) {
      ::munmap(s, pages * kPage);
    } else {
      ::operator delete(s);
    }
  }
}

PackedCodes::PackedCodes(const PackedCodes& o)
    : data_(o.data_), store_(o.store_), n_(o.n_), classes_(o.classes_), wide_(o.wide_) {
  std::copy(o.table_, o.table_ + 4, table_);
  // The copy points at the same bytes and adds a hold instead of duplicating them.
  if (store_) hold(store_);
}

PackedCodes& PackedCodes::operator=(const PackedCodes& o) {
  // Copy-and-swap: the temporary takes the new hold, and its destructor drops the store this held
  // before.
  if (this != &o) PackedCodes(o).swap(*this);
  return *this;
}

void PackedCodes::swap(PackedCodes& o) noexcept {
  std::swap(data_, o.data_);
  std::swap(store_, o.store_);
  std::swap(n_, o.n_);
  std::swap(table_, o.table_);
  std::swap(classes_, o.classes_);
  std::swap(wide_, o.wide_);
}

// The arena's own handle is the store's first holder.
PackedArena::PackedArena(size_t bytes) : store_(PackedCodes::newStore(bytes, true)) {}

PackedArena::Holds::Holds(const PackedArena& arena, uint32_t n) : store_(arena.store_), left_(n) {
  // All n holds are taken with a single atomic add.
  if (n) store_->holders.fetch_add(n, std::memory_order_relaxed);
}

PackedArena::Holds::~Holds() {
  // Never the last: the arena's handle outlives this.
  if (left_) store_->holders.fetch_sub(left_, std::memory_order_relaxed);
}

void PackedArena::Holds::assign(PackedCodes& codes, size_t offset, size_t n, const short table[4],
                                int classes) {
  // Uses a prepaid hold while any remain, otherwise takes a fresh one, so more assigns than n are
  // still counted.
  if (left_) {
    --left_;
  } else {
    PackedCodes::hold(store_);
  }
  codes.adopt(store_, offset, n, table, classes);
}

void PackedCodes::assignShared(const PackedArena& arena, size_t offset, size_t n,
                               const short table[4], int classes) {
  hold(arena.store_);
  adopt(arena.store_, offset, n, table, classes);
}

void PackedCodes::adopt(Store* s, size_t offset, size_t n, const short table[4], int classes) {
  // Releases any store held before, so assigning over a value does not keep its old hold.
  release();
  store_ = s;
  data_ = storeBytes(store_) + offset;
  n_ = static_cast<uint32_t>(n);
  std::copy(table, table + 4, table_);
  classes_ = static_cast<uint8_t>(classes);
  wide_ = false;
}

namespace {

// Codes from kFastLow to kFastLow + 63 are found and packed through 64-entry tables.
constexpr int kFastLow = -32;

}  // namespace

PackedCodes::PackedCodes(const short* codes, size_t n) : n_(static_cast<uint32_t>(n)) {
  // Which codes occur, a bit each, in a pass without branches; a code beyond the bits
  // sends the marker to the search one code at a time.
  uint64_t present = 0;
  unsigned spill = 0;
  for (size_t i = 0; i < n; ++i) {
    // A code below -32 wraps to a large value, and one above 31 gives 64 or more, so u >> 6 is
    // nonzero exactly for codes outside the fast range; u & 63 keeps the shift in range.
    const unsigned u = static_cast<unsigned>(codes[i] - kFastLow);
    spill |= u >> 6;
    present |= uint64_t{1} << (u & 63);
  }
  // The distinct codes besides 0, ascending; a fourth one makes the marker wide.
  short seen[3];
  int k = 0;
  if (!spill) {
    // Bit 32 stands for code 0, which never takes a class.
    present &= ~(uint64_t{1} << -kFastLow);
    // Codes {1, 2, 3, 4} set four bits, so that marker is wide.
    wide_ = std::popcount(present) > 3;
    // Bits are taken lowest first, so seen comes out ascending on this path.
    for (; present && !wide_; present &= present - 1)
      seen[k++] = static_cast<short>(std::countr_zero(present) + kFastLow);
  } else {
    // Outside the fast range, codes are compared one at a time; the loop stops at the first fourth
    // distinct code.
    for (size_t i = 0; i < n && !wide_; ++i) {
      const short c = codes[i];
      if (c == 0) continue;
      bool known = false;
      for (int j = 0; j < k; ++j) known |= seen[j] == c;
      if (known) continue;
      if (k == 3) {
        wide_ = true;
      } else {
        seen[k++] = c;
      }
    }
  }
  if (wide_) {
    // A wide marker keeps n shorts as given; at() and unpack read them back through wideData.
    store_ = newStore(n * sizeof(short));
    data_ = storeBytes(store_);
    if (n) std::memcpy(storeBytes(store_), codes, n * sizeof(short));
    return;
  }
  // Needed for the spill path, where seen holds codes in order of first appearance: 300 then -1
  // becomes -1, 300.
  for (int a = 1; a < k; ++a)  // insertion sort: std::sort trips a bounds warning here
    for (int b = a; b > 0 && seen[b - 1] > seen[b]; --b) std::swap(seen[b - 1], seen[b]);
  classes_ = static_cast<uint8_t>(k);
  // table_[0] stays 0, so a sample with code 0 packs as value 0.
  for (int j = 0; j < k; ++j) table_[j + 1] = seen[j];
  store_ = newStore((n + 3) / 4);
  uint8_t* d = storeBytes(store_);
  data_ = d;
  if (!spill) {
    // classOf maps code - kFastLow to its class; every other entry, code 0 among them, stays 0.
    uint8_t classOf[64] = {};
    for (int j = 1; j <= k; ++j) classOf[table_[j] - kFastLow] = static_cast<uint8_t>(j);
    const size_t full = n / 4;
    // The partial last byte is cleared first because its samples are ORed in and its unused bits
    // must stay 0.
    if (n % 4) d[full] = 0;
    // Sample 4b + j goes to bits 2j of byte b.
    for (size_t b = 0; b < full; ++b) {
      const short* c = codes + 4 * b;
      d[b] = static_cast<uint8_t>(classOf[c[0] - kFastLow] | classOf[c[1] - kFastLow] << 2 |
                                  classOf[c[2] - kFastLow] << 4 | classOf[c[3] - kFastLow] << 6);
    }
    // With n = 6, byte 0 is written whole above, and samples 4 and 5 land in byte 1 at bits 0 and
    // 2.
    for (size_t i = full * 4; i < n; ++i)
      d[i >> 2] = static_cast<uint8_t>(d[i >> 2] | classOf[codes[i] - kFastLow] << ((i & 3) * 2));
    return;
  }
  std::memset(d, 0, (n + 3) / 4);
  for (size_t i = 0; i < n; ++i) {
    const short c = codes[i];
    uint8_t v = 0;
    // Every nonzero code is in the table here, so v ends as its class, and code 0 stays 0.
    for (int j = 1; j <= k; ++j) v = table_[j] == c ? static_cast<uint8_t>(j) : v;
    d[i >> 2] = static_cast<uint8_t>(d[i >> 2] | (v << ((i & 3) * 2)));
  }
}

bool PackedCodes::assignPacked(const uint8_t* bytes, size_t n, const short table[4]) {
  *this = PackedCodes();
  int k = 0;
  while (k < 3 && table[k + 1] != 0) ++k;
  if (table[0] != 0) return false;
  for (int j = k + 1; j < 4; ++j)
    if (table[j] != 0) return false;
  for (int j = 2; j <= k; ++j)
    if (table[j - 1] >= table[j]) return false;
  uint32_t perClass[4];
  // countPackedClasses decides whether the bytes fit k classes; on failure no store has been made.
  if (!countPackedClasses(bytes, n, k, perClass)) return false;
  const size_t size = (n + 3) / 4;
  store_ = newStore(size);
  data_ = storeBytes(store_);
  if (size) std::memcpy(storeBytes(store_), bytes, size);
  n_ = static_cast<uint32_t>(n);
  classes_ = static_cast<uint8_t>(k);
  std::copy(table, table + 4, table_);
  return true;
}

void PackedCodes::unpack(short* out) const {
  if (wide_) {
    // Wide data is the shorts themselves, copied out as they are.
    if (n_) std::memcpy(out, data_, n_ * sizeof(short));
    return;
  }
  const size_t full = n_ / 4;
  const uint8_t* d = data_;
  for (size_t b = 0; b < full; ++b) {
    const unsigned x = d[b];
    out[4 * b] = table_[x & 3];
    out[4 * b + 1] = table_[(x >> 2) & 3];
    out[4 * b + 2] = table_[(x >> 4) & 3];
    out[4 * b + 3] = table_[x >> 6];
  }
  // The samples of a partial last byte are read one by one through at().
  for (size_t i = full * 4; i < n_; ++i) out[i] = at(i);
}

std::vector<short> PackedCodes::unpack() const {
  std::vector<short> out(n_);
  unpack(out.data());
  return out;
}

bool PackedCodes::operator==(const PackedCodes& o) const {
  return n_ == o.n_ && wide_ == o.wide_ && classes_ == o.classes_ &&
         std::equal(table_, table_ + 4, o.table_) &&
         (heapBytes() == 0 || std::memcmp(data_, o.data_, heapBytes()) == 0);
}

void gatherPackedCodes(PackedCodes* const* codes, size_t count) {
  size_t bytes = 0;
  uint32_t held = 0;
  for (size_t i = 0; i < count; ++i) {
    // Wide and empty markers keep their own stores.
    if (codes[i]->wide() || codes[i]->size() == 0) continue;
    bytes += (codes[i]->size() + 3) / 4;
    ++held;
  }
  // With fewer than two packed markers, nothing is gained by sharing.
  if (held < 2) return;
  const PackedArena arena(bytes);
  // One hold per marker is taken up front; the arena handle ends at return, leaving the markers as
  // the only holders.
  PackedArena::Holds holds(arena, held);
  size_t offset = 0;
  for (size_t i = 0; i < count; ++i) {
    PackedCodes& c = *codes[i];
    if (c.wide() || c.size() == 0) continue;
    const size_t n = c.size(), length = (n + 3) / 4;
    std::memcpy(arena.data() + offset, c.bytes(), length);
    short table[4];
    std::copy(c.table(), c.table() + 4, table);
    // adopt releases the marker's own store; its bytes were copied into the arena above, so it now
    // reads them there.
    holds.assign(c, offset, n, table, c.classes());
    offset += length;
  }
}

}  // namespace tavix
