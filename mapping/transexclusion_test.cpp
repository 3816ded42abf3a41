/*
 * Checks which -exclude texts validExclude accepts, and the half-width transWindow yields from a
 * window and an -exclude value. Together the cases cover the int bound, the exact keyword and the
 * rule that the result is never below the window.
 */
#include "mapping/transexclusion.h"

#include <gtest/gtest.h>

#include <limits>

namespace tavix {

namespace {

// The rejected cases show that a sign, an exponent, a unit suffix or a leading space all fail.
// They also show that the keyword must match exactly, including its case.
TEST(TransExclusion, ValuesAccepted) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"", true},           {"0", true},           {"5000000", true},     {"2147483647", true},
      {"chromosome", true}, {"2147483648", false}, {"-1", false},         {"5e6", false},
      {"5Mb", false},       {" 10", false},        {"Chromosome", false}, {"chr", false},
  };
  // The quotes around the text make the empty case and the leading-space case readable in a
  // failure message.
  for (const auto& c : cases) EXPECT_EQ(validExclude(c.text), c.valid) << "'" << c.text << "'";
}

// Each case sets only window and exclude, so the result cannot depend on any other setting.
TEST(TransExclusion, WindowInForce) {
  const int whole = std::numeric_limits<int>::max();
  const struct {
    int window;
    const char* exclude;
    int want;
  } cases[] = {
      {50000, "", 50000},           // not given: the cis window, as before
      {50000, "5000000", 5000000},  // wider than the window
      {50000, "1000", 50000},       // never narrower than the cis window
      {0, "0", 0},
      {50000, "chromosome", whole},
  };
  for (const auto& c : cases) {
    MappingSettings s;
    s.window = c.window;
    s.exclude = c.exclude;
    EXPECT_EQ(transWindow(s), c.want) << c.window << " " << c.exclude;
  }
}

}  // namespace

}  // namespace tavix
