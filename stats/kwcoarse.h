// A first screen of the threshold scan: the class sums of the twice-ranks with their low
// `shift` bits dropped, so that each fits in 8 bits and the processor multiplies four
// samples a lane (AVX-512 VNNI `vpdpbusd`, twice the rate of the 16-bit product). Each
// sum comes out as the top of the box that holds the exact one; the few pairs a bound
// does not rule out over that box get their exact sums from bit-planes of the dropped
// bits (two ANDs and popcounts per plane and word).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavix {

// Most samples the screen takes: every box top stays an exact float.
constexpr size_t kKwCoarseSamples = 2047;

class KwCoarseProduct {
 public:
  // Bits dropped from the twice-ranks (1 to 2n) of n samples so that they fit in 8 bits.
  static int shiftFor(size_t n);
  // How far an exact class sum of `members` members may lie below its box top.
  int64_t width(int64_t members) const { return members * ((int64_t{1} << shift_) - 1); }

  // The indicator rows: rows bitsets of `words` words each over n samples
  // (n <= kKwCoarseSamples).
  void setRows(const uint64_t* bits, size_t rows, size_t words, size_t n);

  // The vectors: count vectors of n twice-ranks each (vector v at twice + v * n), those with
  // usable[v] == 0 skipped (their sums are never read). version names them: the vectors of
  // one of the last few versions set are taken as they were packed.
  void setVectors(uint64_t version, const float* twice, const char* usable, size_t count, size_t n);

  // out[v * rows + r] = the top of the box of vector v's twice-rank sum over row r's
  // members; plain takes the loops without vector instructions (the same values).
  void multiply(float* out, bool plain) const;

  // How far the exact sum of vector v over the members (bits, `words` words) lies below its
  // box top.
  int64_t deficit(size_t v, const uint64_t* bits) const {
    const uint64_t* plane = at().planes.data() + v * shift_ * words_;
    // Unrolled for the usual 257 to 512 samples.
    if (words_ == 8 && shift_ == 2)
      return planeCount<8>(bits, plane) + 2 * planeCount<8>(bits, plane + 8);
    int64_t sum = 0;
    for (int b = 0; b < shift_; ++b, plane += words_) {
      uint64_t count = 0;
      for (size_t w = 0; w < words_; ++w)
        count += static_cast<uint64_t>(__builtin_popcountll(bits[w] & plane[w]));
      sum += static_cast<int64_t>(count) << b;
    }
    return sum;
  }

 private:
  template <size_t Words>
  static int64_t planeCount(const uint64_t* bits, const uint64_t* plane) {
    uint64_t count = 0;
    for (size_t w = 0; w < Words; ++w)
      count += static_cast<uint64_t>(__builtin_popcountll(bits[w] & plane[w]));
    return static_cast<int64_t>(count);
  }
  void multiplyPlain(float* out) const;
  void multiplyVnni(float* out) const;

  // Vectors packed for the kernel.
  struct Vectors {
    uint64_t version = 0;
    size_t count = 0;
    // Per tile of vectors and quad of samples k: their four shifted twice-ranks side by side.
    std::vector<uint32_t> packed;
    // (v * shift + b) * words: the samples whose twice-rank has bit b clear, which the box
    // top counted as set.
    std::vector<uint64_t> planes;
  };
  const Vectors& at() const { return slots_[current_]; }

  size_t n_ = 0, quads_ = 0, rows_ = 0, panels_ = 0, words_ = 0;
  int shift_ = 0;
  // A block of genes meets every marker block in turn, its parts one after another: as
  // many slots as parts of a block of genes (mapping/transmatrix.cpp).
  static constexpr size_t kSlots = 8;
  Vectors slots_[kSlots];
  size_t current_ = 0, next_ = 0;
  // Per panel of rows and quad of samples k: each row's indicators of samples 4k .. 4k + 3,
  // one byte each, the panel's rows side by side.
  std::vector<int32_t> panel_;
  std::vector<int32_t> offset_;  // per row, padded to whole panels: width(members)
};

}  // namespace tavix
