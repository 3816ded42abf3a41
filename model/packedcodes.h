// The genotype codes of one marker in 2 bits each. Value 0 is code 0; values 1 to 3 are
// the marker's other codes, ascending (its class table). A marker with more than three
// codes besides 0 keeps every code whole (16 bits), so any table is held exactly.
// Layout of the packed bytes, also the layout on disk: sample i sits in byte i / 4 at
// bits 2 (i % 4) and 2 (i % 4) + 1; unused bits of the last byte are 0.
// The bytes never change once made, so copies share them: they sit in a counted store of
// their own or in a PackedArena that many markers share (a table read whole, or a block).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavix {

class PackedArena;

class PackedCodes {
 public:
  PackedCodes() = default;
  PackedCodes(const PackedCodes& o);
  PackedCodes& operator=(const PackedCodes& o);
  // A move copies the fields and empties the source: markers move often while loading.
  PackedCodes(PackedCodes&& o) noexcept { take(o); }
  ~PackedCodes() { release(); }
  PackedCodes& operator=(PackedCodes&& o) noexcept {
    if (this != &o) {
      release();
      take(o);
    }
    return *this;
  }
  // Packs n codes.
  PackedCodes(const short* codes, size_t n);
  explicit PackedCodes(const std::vector<short>& codes) : PackedCodes(codes.data(), codes.size()) {}
  // Takes packed bytes over as they are: (n + 3) / 4 bytes and the class table table[1..3]
  // (table[0] is 0). Returns false, leaving this empty, when a byte holds a value the
  // table does not give or a bit past sample n is set, or the table is not ascending.
  bool assignPacked(const uint8_t* bytes, size_t n, const short table[4]);
  // Shares (n + 3) / 4 bytes at arena.data() + offset, checked by the caller, with the
  // class table table[1..classes] (ascending; table[0] and the rest 0).
  void assignShared(const PackedArena& arena, size_t offset, size_t n, const short table[4],
                    int classes);

  size_t size() const { return n_; }
  // True when the codes are kept whole (more than three codes besides 0).
  bool wide() const { return wide_; }
  // The code of sample i.
  short at(size_t i) const {
    if (wide_) return wideData()[i];
    return table_[(data_[i >> 2] >> ((i & 3) * 2)) & 3];
  }
  // Writes the n codes to out.
  void unpack(short* out) const;
  std::vector<short> unpack() const;

  // The packed bytes, (size() + 3) / 4 of them; only when !wide().
  const uint8_t* bytes() const { return data_; }
  // The class table: entry 0 is 0, entries 1..classes() the codes, ascending; the rest 0.
  const short* table() const { return table_; }
  int classes() const { return classes_; }
  // The whole codes; only when wide().
  const short* wideCodes() const { return wideData(); }

  // Bytes of codes held (shared or not).
  size_t heapBytes() const { return wide_ ? n_ * sizeof(short) : (n_ + 3) / 4; }

  bool operator==(const PackedCodes& o) const;

 private:
  friend class PackedArena;
  // The count of holders, then the bytes; freed by the last holder. A large store is
  // mapped on its own (mappedPages of 4096 bytes, header included), a small one comes
  // from new (mappedPages 0).
  struct Store {
    std::atomic<uint32_t> holders;
    uint32_t mappedPages;
  };
  static Store* newStore(size_t bytes, bool large = false);
  static uint8_t* storeBytes(Store* s) { return reinterpret_cast<uint8_t*>(s) + kStoreHead; }
  static void hold(Store* s) { s->holders.fetch_add(1, std::memory_order_relaxed); }
  static void drop(Store* s);
  void release() {
    if (store_) drop(store_);
  }
  // Shares the store's bytes from offset on; the caller has taken a hold for it.
  void adopt(Store* s, size_t offset, size_t n, const short table[4], int classes);
  void take(PackedCodes& o) noexcept {
    data_ = o.data_;
    store_ = o.store_;
    n_ = o.n_;
    for (int j = 0; j < 4; ++j) table_[j] = o.table_[j], o.table_[j] = 0;
    classes_ = o.classes_;
    wide_ = o.wide_;
    o.data_ = nullptr;
    o.store_ = nullptr;
    o.n_ = 0;
    o.classes_ = 0;
    o.wide_ = false;
  }
  const short* wideData() const { return reinterpret_cast<const short*>(data_); }
  void swap(PackedCodes& o) noexcept;

  static constexpr size_t kStoreHead = 8;  // a marker's small store: 8 bytes over its codes

  // Packed bytes, or the whole codes when wide_, inside store_.
  const uint8_t* data_ = nullptr;
  Store* store_ = nullptr;
  uint32_t n_ = 0;
  short table_[4] = {0, 0, 0, 0};
  uint8_t classes_ = 0;
  bool wide_ = false;
};

// One allocation for the packed bytes of many markers; each PackedCodes made on it holds
// it, so it lives until the last of them and this handle are gone. A large one is asked
// for in 2 MB pages: a table's codes are written once, and small pages fault one by one.
class PackedArena {
 public:
  explicit PackedArena(size_t bytes);
  ~PackedArena() { PackedCodes::drop(store_); }
  PackedArena(const PackedArena&) = delete;
  PackedArena& operator=(const PackedArena&) = delete;

  uint8_t* data() const { return PackedCodes::storeBytes(store_); }

  // Holds on an arena taken at once for the codes about to be made on it, sparing an
  // atomic write each; those not used go back when this ends. One per thread.
  class Holds {
   public:
    Holds(const PackedArena& arena, uint32_t n);
    ~Holds();
    Holds(const Holds&) = delete;
    Holds& operator=(const Holds&) = delete;
    // As PackedCodes::assignShared, with one of the holds.
    void assign(PackedCodes& codes, size_t offset, size_t n, const short table[4], int classes);

   private:
    PackedCodes::Store* store_;
    uint32_t left_;
  };

 private:
  friend class PackedCodes;
  PackedCodes::Store* store_;
};

// Moves the bytes of count packed markers (wide ones are left) into one arena they share,
// sparing each its own store: a text table's rows are packed one by one.
void gatherPackedCodes(PackedCodes* const* codes, size_t count);

}  // namespace tavix
