#include "model/genecoords.h"

#include <gtest/gtest.h>

namespace tavix {

// Empty fields and non-numeric text are accepted, because only the number of fields decides
// whether a line is located.
TEST(GeneCoordinates, ExactlyThreeFields) {
  const struct {
    const char* rest;
    bool located;
    const char *chr, *start, *end;
  } cases[] = {
      {"1\t100\t200", true, "1", "100", "200"},
      {"X\t\t", true, "X", "", ""},
      {"chr2\t1e+05\tabc", true, "chr2", "1e+05", "abc"},  // the numbers are read after
      {"1\t100", false, "", "", ""},
      {"1\t100\t200\t+", false, "", "", ""},
      {"1", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const auto& c : cases) {
    std::string_view chr, start, end;
    EXPECT_EQ(cutGeneCoordinates(c.rest, chr, start, end), c.located) << c.rest;
    // For unlocated lines the output views are not checked, because the function returns no fields
    // for them.
    if (!c.located) continue;
    EXPECT_EQ(chr, c.chr) << c.rest;
    EXPECT_EQ(start, c.start) << c.rest;
    EXPECT_EQ(end, c.end) << c.rest;
  }
}

}  // namespace tavix
