/*
 * Feeds record sequences to OrderCheck and checks both which record it refuses first and, through
 * the captured console output, that the message gives 1-based positions.
 */
#include "convert/vcforder.h"

#include <gtest/gtest.h>

#include "util/capture_testutil.h"

namespace tavix {

TEST(OrderCheck, BlocksOfChromosomesInAscendingPosition) {
  struct Rec {
    int rid;
    long long pos;
    const char* chr;
  };
  const struct {
    std::vector<Rec> recs;
    int firstBad;  // index of the record refused, -1 when all pass
    const char* message;
  } cases[] = {
      {{{0, 10, "1"}, {0, 10, "1"}, {0, 20, "1"}, {1, 5, "2"}, {2, 1, "X"}}, -1, ""},
      {{{0, 10, "1"}, {0, 9, "1"}}, 1, "1:10 comes after 1:11"},
      {{{0, 10, "1"}, {1, 5, "2"}, {0, 30, "1"}},
       2,
       "chromosome 1 appears again after 2 (at 1:31)"},
      // Chromosome numbers need not ascend, only stay together.
      {{{3, 10, "Y"}, {1, 5, "2"}, {0, 1, "1"}}, -1, ""},
  };
  for (const auto& c : cases) {
    OrderCheck check("f.vcf");
    int bad = -1;
    const std::string out = captureCout([&] {
      // Stops at the first refusal, as the converter does; the second case shows 0-based 9 after
      // 10 reported as 1:10 after 1:11.
      for (size_t i = 0; i < c.recs.size() && bad < 0; ++i)
        if (!check.accept(c.recs[i].rid, c.recs[i].pos, c.recs[i].chr)) bad = static_cast<int>(i);
    });
    EXPECT_EQ(bad, c.firstBad);
    if (c.firstBad >= 0) { EXPECT_NE(out.find(c.message), std::string::npos) << out; }
  }
}

}  // namespace tavix
