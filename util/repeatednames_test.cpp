/*
 * Tests the wording of the RepeatedNames warning, and that the hash prefilter finds exactly the
 * names an exact count finds.
 */
#include "util/repeatednames.h"

#include <gtest/gtest.h>

#include <random>

#include "util/capture_testutil.h"

namespace tavix {

namespace {

TEST(RepeatedNames, NamesTheFirstInOrderOfRepetition) {
  RepeatedNames r;
  // G2 repeats before G1, so the list reads G2, G1, G4, and the fourth repeat, G5, becomes "...";
  // the third G2 is not counted again.
  for (const char* n : {"G1", "G2", "G3", "G2", "G1", "G2", "G4", "G4", "G5", "G5"}) r.add(n);
  EXPECT_EQ(r.count(), 4u);
  EXPECT_EQ(captureCout([&] { r.warn("gene identifier", "e.exp", "; told apart by line."); }),
            "WARNING: 4 gene identifiers occur more than once in e.exp (G2, G1, G4, ...); told "
            "apart by line.\n");
  RepeatedNames one;
  for (const char* n : {"M1", "M1"}) one.add(n);
  EXPECT_EQ(captureCout([&] { one.warn("marker name", "g.lmar", "."); }),
            "WARNING: 1 marker name occurs more than once in g.lmar (M1).\n");
  // When no name repeats, nothing is printed.
  EXPECT_EQ(captureCout([] { RepeatedNames().warn("x", "f", "."); }), "");
}

TEST(RepeatedNames, HashesOfRepeatedNamesAgreeWithAnExactCount) {
  std::mt19937 rng(7);
  std::vector<std::string> names;
  // A fixed seed keeps the names, and so the expected counts, the same on every run.
  for (int i = 0; i < 5000; ++i) names.push_back("rs" + std::to_string(rng() % 20000));
  std::vector<uint64_t> hashes;
  for (const std::string& n : names) hashes.push_back(nameHash(n));
  const std::vector<uint64_t> suspects = repeatedHashes(hashes);
  RepeatedNames all, filtered;
  for (const std::string& n : names) {
    all.add(n);
    if (std::binary_search(suspects.begin(), suspects.end(), nameHash(n))) filtered.add(n);
  }
  EXPECT_GT(all.count(), 0u);
  // Keeping only names with a suspect hash loses no repeated name.
  EXPECT_EQ(filtered.count(), all.count());
  EXPECT_EQ(suspects.size(), all.count());  // no collision among so few names
  // The same count and the same first three names, in the same order, give the same message.
  EXPECT_EQ(captureCout([&] { filtered.warn("m", "f", "."); }),
            captureCout([&] { all.warn("m", "f", "."); }));
}

}  // namespace

}  // namespace tavix
