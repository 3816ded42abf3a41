#include "util/skippedrows.h"

#include <gtest/gtest.h>

#include "util/capture_testutil.h"

namespace tavix {

// One line per kind that occurred, in singular or plural; nothing when none did.
TEST(SkippedRows, ReportsEachKindOnce) {
  SkippedRows none;
  EXPECT_EQ(captureCout([&] { none.report("x.lmar"); }), "");
  SkippedRows some;
  some.noIdentifier = 2;
  EXPECT_EQ(captureCout([&] { some.report("x.lmar"); }),
            "2 rows without an identifier were skipped in x.lmar\n");
  SkippedRows all;
  all.noIdentifier = 1;
  all.tooFew = 3;
  all.tooMany = 1;
  all.fields = 7;
  EXPECT_EQ(captureCout([&] { all.report("y.res"); }),
            "1 row without an identifier was skipped in y.res\n"
            "3 rows with fewer than 7 fields were skipped in y.res\n"
            "1 row with more than 7 fields was skipped in y.res\n");
}

}  // namespace tavix
