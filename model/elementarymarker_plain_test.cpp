/*
 * Tests ElementaryMarker's construction and its six comparison operators. Fixed pairs pin down the
 * chromosome order that compareString gives, and random pairs check that the operators agree with
 * one another.
 */
#include "model/elementarymarker_plain.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tavix {

namespace {

// Builds a marker from its sort key. Identifier and genotype get defaults because they take no
// part in comparison.
ElementaryMarker at(const std::string& chr, int pos, const std::string& id = "m",
                    const std::string& geno = "AA") {
  return ElementaryMarker(id, chr, pos, geno);
}

}  // namespace

TEST(ElementaryMarker, DefaultAndValueConstruction) {
  const ElementaryMarker d;
  EXPECT_EQ(d.returnElementaryMarkerID(), "");
  EXPECT_EQ(d.returnElementaryMarkerChr(), "");
  EXPECT_EQ(d.returnElementaryMarkerPosition(), 0);
  EXPECT_EQ(d.returnElementaryMarkerGenotype(), "--");

  // A negative position and a tab inside the genotype must be stored unchanged.
  ElementaryMarker v("rs1", "X", -5, "AG\tGG");
  EXPECT_EQ(v.returnElementaryMarkerID(), "rs1");
  EXPECT_EQ(v.returnElementaryMarkerChr(), "X");
  EXPECT_EQ(v.returnElementaryMarkerPosition(), -5);
  EXPECT_EQ(v.returnElementaryMarkerGenotype(), "AG\tGG");
  // The copy must keep its genotype after the source is overwritten by assignment.
  ElementaryMarker copy = v;
  v = d;
  EXPECT_EQ(copy.returnElementaryMarkerGenotype(), "AG\tGG");
  EXPECT_EQ(v.returnElementaryMarkerGenotype(), "--");
}

// Each pair: the first strictly before the second.
TEST(ElementaryMarker, ChromosomeAndPositionOrder) {
  // The pairs require that 2 comes before 10 (by value, not text), numbers before X, MT before X,
  // X before Y, 1 before 01, chr10 before chr2, 22 before the empty name, the empty name before A,
  // X before x, and, on one chromosome, the smaller position, negatives included.
  const std::pair<ElementaryMarker, ElementaryMarker> before[] = {
      {at("2", 900), at("10", 1)},     {at("10", 5), at("X", 1)},    {at("X", 5), at("Y", 1)},
      {at("MT", 5), at("X", 1)},       {at("1", 5), at("01", 1)},    {at("01", 5), at("X", 1)},
      {at("chr10", 5), at("chr2", 1)}, {at("22", 5), at("", 1)},     {at("", 5), at("A", 1)},
      {at("X", 5), at("x", 1)},        {at("1", 100), at("1", 200)}, {at("1", -1), at("1", 0)},
      {at("-3", 7), at("0", 1)},
  };
  // Each pair is checked in both directions, so every operator must give both the strict order and
  // its mirror.
  for (const auto& [a, b] : before) {
    SCOPED_TRACE(a.returnElementaryMarkerChr() + ":" +
                 std::to_string(a.returnElementaryMarkerPosition()) + " vs " +
                 b.returnElementaryMarkerChr() + ":" +
                 std::to_string(b.returnElementaryMarkerPosition()));
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a <= b);
    EXPECT_FALSE(a > b);
    EXPECT_FALSE(a >= b);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(b <= a);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(b >= a);
  }
}

TEST(ElementaryMarker, EqualKeysIgnoreIdentifierAndGenotype) {
  const ElementaryMarker a = at("5", 42, "rsA", "AA"), b = at("5", 42, "rsB", "CC\tGG");
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_TRUE(a <= b);
  EXPECT_TRUE(a >= b);
  EXPECT_FALSE(a > b);
  // Integer-equal texts are still different chromosomes.
  EXPECT_FALSE(at("5", 1) == at("05", 1));
}

// The six operators agree with one another on random keys, and == holds exactly
// when neither record is < the other.
TEST(ElementaryMarker, OperatorsConsistentOnRandomKeys) {
  // The texts differ in leading zeros, sign, prefix, case, emptiness and a trailing space, so
  // near-equal chromosome names meet one another.
  const std::vector<std::string> chrs = {"1", "2", "10", "22",   "0",     "-1", "01", "+1",
                                         "X", "Y", "MT", "chr1", "chr10", "",   "x",  "1 "};
  std::mt19937 rng(7);
  for (int i = 0; i < 5000; ++i) {
    // rng() % 5 - 2 gives positions from -2 to 2, so equal keys occur often enough to exercise the
    // tie branches.
    const ElementaryMarker a = at(chrs[rng() % chrs.size()], static_cast<int>(rng() % 5) - 2);
    const ElementaryMarker b = at(chrs[rng() % chrs.size()], static_cast<int>(rng() % 5) - 2);
    // == is checked against the order that < alone defines.
    EXPECT_EQ(a == b, !(a < b) && !(b < a));
    EXPECT_EQ(a != b, !(a == b));
    EXPECT_EQ(a <= b, a < b || a == b);
    EXPECT_EQ(a > b, b < a);
    EXPECT_EQ(a >= b, b < a || a == b);
  }
}

}  // namespace tavix
