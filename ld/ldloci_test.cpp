/*
 * Checks two parts of the linkage code: which genotype texts count as deliberate missing marks,
 * and that locateGroup assigns the same loci and returns the same count as locateGroupPlain. The
 * second test uses random haplotype-like blocks with several cutoffs and both measures.
 */
#include "ld/ldloci.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tavix {

// Deliberate missing marks pass silently; other texts coded 0 are the ones warned about.
TEST(GenotypeCode, MissingMarks) {
  for (const char* t : {"", "--", "00", "NN", "..", "NA", "?", "-", "0"})
    EXPECT_TRUE(isMissingMark(t)) << "'" << t << "'";
  // Near misses must not count as missing: the wrong case ("Na"), separators ("N/A", "0/1"), a
  // leading space, and real calls.
  for (const char* t : {"ag", "A/G", "AGT", "Na", "N/A", "0/1", " -", "XY"})
    EXPECT_FALSE(isMissingMark(t)) << "'" << t << "'";
}

// Loci grown on bit masks match loci grown with computeLD, estimate for estimate.
TEST(LocateGroup, MatchesPlainReference) {
  std::mt19937 rng(7);
  for (int round = 0; round < 6; ++round) {
    const int samples = 40 + round * 30;
    std::vector<Marker> group;
    std::vector<short> base(samples);
    int pos = 0;
    for (int i = 0; i < 300; ++i) {
      // Each block of 12 markers starts from one fresh base genotype. Markers within a block then
      // share most codes and are in strong LD, while markers in different blocks are not.
      if (i % 12 == 0)  // a new block
        for (short& c : base) c = static_cast<short>(rng() % 4);
      std::vector<short> codes = base;
      for (short& c : codes)
        if (rng() % 100 < 10) c = static_cast<short>(rng() % 4);
      pos += 1 + static_cast<int>(rng() % 3000);
      group.emplace_back(codes, std::to_string(i), "1", pos);
    }
    for (char measure : {'R', 'D'}) {
      for (double cutoff : {0.0, 0.3, 0.8}) {
        // Each function gets its own copy, because the loci are read back from the vector it was
        // given.
        std::vector<Marker> fast = group, plain = group;
        // Both start from the same locus counter, so the check also covers how far each one
        // advances it.
        int locusFast = 5, locusPlain = 5;
        const long long nFast = locateGroup(fast, cutoff, measure, 50000, locusFast, nullptr);
        const long long nPlain = locateGroupPlain(plain, cutoff, measure, 50000, locusPlain,
                                                  nullptr);
        EXPECT_EQ(nFast, nPlain);
        EXPECT_EQ(locusFast, locusPlain);
        for (size_t i = 0; i < group.size(); ++i)
          ASSERT_EQ(fast[i].returnMarkerLocus(), plain[i].returnMarkerLocus()) << i;
      }
    }
  }
}

}  // namespace tavix
