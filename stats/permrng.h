// Random permutations that are the same on every platform and standard library:
// xoshiro256** seeded through SplitMix64, bounded draws by Lemire's multiply-and-reject
// method, and a Fisher-Yates shuffle. One independent stream per gene.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavix {

// SplitMix64 output function: a bijective 64-bit mixer.
uint64_t splitMix64Mix(uint64_t z);

class Xoshiro256ss {
 public:
  // State = the next four outputs of SplitMix64 started at `state`.
  explicit Xoshiro256ss(uint64_t state);

  uint64_t next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
  }

  // Uniform integer in [0, bound) without modulo bias; bound >= 1. Inline: a shuffle
  // draws one per element.
  uint64_t below(uint64_t bound) {
    // The high word of x * bound is uniform once the low word clears the biased band.
    unsigned __int128 m = static_cast<unsigned __int128>(next()) * bound;
    uint64_t low = static_cast<uint64_t>(m);
    if (low < bound) {
      const uint64_t threshold = -bound % bound;
      while (low < threshold) {
        m = static_cast<unsigned __int128>(next()) * bound;
        low = static_cast<uint64_t>(m);
      }
    }
    return static_cast<uint64_t>(m >> 64);
  }

 private:
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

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

}  // namespace tavix
