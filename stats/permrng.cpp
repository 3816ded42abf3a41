/*
 * Seeds xoshiro256** streams from SplitMix64 outputs, one per state word. geneStream mixes the
 * seed, then xors in the scaled gene index, so each gene gets its own stream.
 */
#include "stats/permrng.h"

namespace tavix {

namespace {

constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;

}  // namespace

uint64_t splitMix64Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Xoshiro256ss::Xoshiro256ss(uint64_t state) {
  for (uint64_t& s : s_) {
    state += kGolden;
    s = splitMix64Mix(state);
  }
}

Xoshiro256ss geneStream(uint64_t seed, uint64_t geneIndex) {
  return Xoshiro256ss(splitMix64Mix(seed) ^ (geneIndex * kGolden));
}

}  // namespace tavix
