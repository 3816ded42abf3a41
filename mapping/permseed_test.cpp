/*
 * Checks that readSeed and validSeed agree on a table of accepted and refused seed texts,
 * including 2^64 - 1 and the value one past it.
 */
#include "mapping/permseed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

TEST(PermSeed, WholeNumbersUpTo2To64LessOneAndNothingElse) {
  struct Case {
    const char* text;
    bool ok;
    uint64_t seed;
  };
  const Case cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"18446744073709551615", true, UINT64_MAX},
      {"18446744073709551616", false, 0},
      {"12x", false, 0},
      {"", false, 0},
      {"-1", false, 0},
      {"1e3", false, 0},
      {"4.0", false, 0},
  };
  for (const Case& c : cases) {
    // The seed starts at 7 and is compared only when the read succeeds, so what a failed read
    // leaves in it is not tested.
    uint64_t seed = 7;
    EXPECT_EQ(readSeed(c.text, seed), c.ok) << c.text;
    EXPECT_EQ(validSeed(c.text), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(seed, c.seed) << c.text;
    }
  }
}
