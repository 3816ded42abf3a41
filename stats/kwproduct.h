// The class sums of the matrix path as a 16-bit integer product: 0/1 class indicators
// against twice-ranks less n + 1 (so within +-32,767 up to kKwIntegerSamples samples),
// summed in 32 bits and the offset added back per row; every sum is exact, so the result
// equals the floating-point product bit for bit. Processors with AVX-512 VNNI multiply
// 32 pairs of 16-bit values an instruction (twice the single-precision rate); others take
// the plain loops or leave the product to BLAS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavix {

// Most samples the integer product takes: centred twice-ranks fit in 16 bits and every
// sum, at most n(n + 1), in 32.
constexpr size_t kKwIntegerSamples = 32767;

class KwIntegerProduct {
 public:
  // True when this processor has the vector instructions.
  static bool vectorised();

  // The indicator rows: rows bitsets of `words` words each over n samples
  // (n <= kKwIntegerSamples), packed for the product.
  void setRows(const uint64_t* bits, size_t rows, size_t words, size_t n);

  // The vectors: count vectors of n twice-ranks each (vector v at twice + v * n), those with
  // usable[v] == 0 skipped (their sums are zero).
  template <class Real>
  void setVectors(const Real* twice, const char* usable, size_t count, size_t n);

  // out[v * rows + r] = the sum of vector v's twice-ranks over row r's members; plain takes
  // the loops without vector instructions (the same sums).
  template <class Real>
  void multiply(Real* out, bool plain) const;

 private:
  template <class Real>
  void multiplyPlain(Real* out) const;
  template <class Real>
  void multiplyVnni(Real* out) const;

  size_t n_ = 0, pairs_ = 0, rows_ = 0, panels_ = 0, vectors_ = 0;
  // Per panel of kPanel rows and pair of samples k: the row pairs (indicator of sample 2k
  // in the low half, 2k + 1 in the high half), kPanel of them side by side.
  std::vector<int32_t> panel_;
  std::vector<int32_t> offset_;  // per row, padded to whole panels: (n + 1) x members
  // Per tile of vectors and pair of samples k: their pairs (samples 2k and 2k + 1, centred)
  // side by side.
  std::vector<int32_t> vector_;
};

}  // namespace tavix
