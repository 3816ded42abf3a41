/*
 * Runs checkSampleNames on pairs of headers and compares both its result and the exact console
 * text it prints. The cases cover matching, reordered, renamed, shorter and repeated headers.
 */
#include "mapping/samplenames.h"

#include <gtest/gtest.h>

#include "util/capture_testutil.h"

namespace tavix {

namespace {

using Names = std::vector<std::string>;

struct Case {
  Names markers, expression;
  bool ok;
  // The whole expected console text, empty when the headers pass silently.
  std::string console;
};

TEST(SampleNames, ComparesHeaders) {
  // In the last case the repeated S1 is warned about first. Sorted, S1, S1, S2 and S1, S2, S3
  // differ, so column 3 brings a warning rather than the reordering error.
  const Case cases[] = {
      {{"S1", "S2", "S3"}, {"S1", "S2", "S3"}, true, ""},
      {{}, {}, true, ""},
      {{"S1", "S2", "S3"},
       {"S1", "S3", "S2"},
       false,
       "ERROR: The samples of g.lmar and e.exp stand in another order: sample column 2 is "
       "'S2' in g.lmar and 'S3' in e.exp. Samples are matched by column position: align the "
       "columns with -match (vcftowide, bedtoexp) or -samples (longtowide, vcftowide, "
       "bedtoexp).\n"},
      {{"S1", "S2"},
       {"S1", "X2"},
       true,
       "WARNING: The sample names of g.lmar and e.exp differ: sample column 2 is 'S2' in "
       "g.lmar and 'X2' in e.exp; samples are matched by column position.\n"},
      {{"S1", "S2"},
       {"S1"},
       true,
       "WARNING: The sample names of g.lmar and e.exp differ: sample column 2 is 'S2' in "
       "g.lmar and no sample in e.exp; samples are matched by column position.\n"},
      {{"S1", "S1", "S2", "S2"},
       {"S1", "S1", "S2", "S2"},
       true,
       "WARNING: The header of g.lmar names samples S1, S2 more than once.\n"
       "WARNING: The header of e.exp names samples S1, S2 more than once.\n"},
      {{"S1", "S2", "S1"},
       {"S1", "S2", "S3"},
       true,
       "WARNING: The header of g.lmar names sample S1 more than once.\n"
       "WARNING: The sample names of g.lmar and e.exp differ: sample column 3 is 'S1' in "
       "g.lmar and 'S3' in e.exp; samples are matched by column position.\n"},
  };
  for (const Case& c : cases) {
    bool ok = false;
    // ok is set inside the capture, so the printed text and the result come from one call.
    const std::string out = captureCout(
        [&] { ok = checkSampleNames(c.markers, c.expression, "g.lmar", "e.exp"); });
    EXPECT_EQ(ok, c.ok) << c.console;
    EXPECT_EQ(out, c.console);
  }
}

}  // namespace

}  // namespace tavix
