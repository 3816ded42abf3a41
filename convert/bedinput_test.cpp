#include "convert/bedinput.h"

#include <gtest/gtest.h>

TEST(BedInput, ValuesAreWholeDecimalNumbers) {
  const std::pair<const char*, bool> cases[] = {
      {"1", true},     {"-2.5", true},  {"+7", true},    {".5", true},   {"5.", true},
      {"3e-1", true},  {"1E+02", true}, {"-0.0", true},  {"", false},    {"NA", false},
      {"nan", false},  {"inf", false},  {"-", false},    {".", false},   {"1e", false},
      {"1e+", false},  {"1.2.3", false}, {" 1", false},  {"1 ", false},  {"0x10", false},
      {"1,5", false},  {"e5", false},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(isBedValue(text), want) << text;
}

TEST(BedInput, HeaderAndSampleNames) {
  EXPECT_TRUE(isBedHeader("#chr\tstart"));
  EXPECT_TRUE(isBedHeader("#Chr"));
  EXPECT_TRUE(isBedHeader("#CHROM\tstart"));
  EXPECT_FALSE(isBedHeader("chr\tstart"));
  EXPECT_FALSE(isBedHeader("#ch"));
  using V = std::vector<std::string>;
  EXPECT_EQ(bedSampleNames("#chr\ts\te\tid\tA\tB\r"), (V{"A", "B"}));
  EXPECT_EQ(bedSampleNames("#chr\ts\te\tid"), V{});
  EXPECT_EQ(bedSampleNames("#chr\ts\te\tid\t\tC"), (V{"", "C"}));
}
