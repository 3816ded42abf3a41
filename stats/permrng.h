// Random permutations that are the same on every platform and standard library:
// xoshiro256** seeded through SplitMix64, bounded draws by Lemire's multiply-and-reject
// method, and a Fisher-Yates shuffle. One independent stream per gene.
#pragma once

#include <cstddef>
#include <cstdint>

// SplitMix64 output function: a bijective 64-bit mixer.
uint64_t splitMix64Mix(uint64_t z);

class Xoshiro256ss {
 public:
  // State = the next four outputs of SplitMix64 started at `state`.
  explicit Xoshiro256ss(uint64_t state);

  uint64_t next();

  // Uniform integer in [0, bound) without modulo bias; bound >= 1.
  uint64_t below(uint64_t bound);

 private:
  uint64_t s_[4];
};

// The stream of the gene at 0-based position `geneIndex` of the whole expression table:
// SplitMix64 started at splitMix64Mix(seed) ^ (geneIndex * 0x9E3779B97F4A7C15).
Xoshiro256ss geneStream(uint64_t seed, uint64_t geneIndex);

// Fisher-Yates: for i = n-1 down to 1, swap a[i] with a[below(i + 1)].
template <typename T>
void fisherYates(T* a, size_t n, Xoshiro256ss& rng) {
  for (size_t i = n; i > 1; --i) {
    const size_t j = static_cast<size_t>(rng.below(i));
    const T t = a[i - 1];
    a[i - 1] = a[j];
    a[j] = t;
  }
}
