/*
 * Checks that the -pvalue default follows -permute unless a value is given, and that no
 * permutation run stops early by default.
 */
#include "mapping/scanoptions.h"

#include <gtest/gtest.h>

namespace tavix {

namespace {

TEST(ScanOptions, PvalueDefaultsToExactWithPermutations) {
  MappingSettings s;
  EXPECT_EQ(effectivePvalue(s), "approx");
  s.permutations = 1000;
  EXPECT_EQ(effectivePvalue(s), "exact");
  s.pvalue = {false, "approx"};  // given explicitly, it is obeyed
  EXPECT_EQ(effectivePvalue(s), "approx");
  // Without permutations the default would be approx, so exact here comes from the given text.
  s.permutations = 0;
  s.pvalue = {true, "exact"};
  EXPECT_EQ(effectivePvalue(s), "exact");
}

TEST(ScanOptions, EveryPermutationRunsByDefault) { EXPECT_EQ(MappingSettings{}.stopHits, 0); }

}  // namespace

}  // namespace tavix
