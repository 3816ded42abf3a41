/*
 * Checks the grouping of supports in LeQTL: genes come in string order and loci in numeric order,
 * supports under one locus keep their call order, and the last call sets a gene's chromosome. It
 * also checks that copies are independent values and that a default support is empty.
 */
#include "ld/locusgroups.h"

#include <gtest/gtest.h>

namespace tavix {

TEST(LeQTL, GroupsByGeneBytesThenLocusKeepingInputOrder) {
  LeQTL q;
  q.addLeQTL("g2", "1", "m1", "1", 100, 7, 0.5);
  q.addLeQTL("g10", "3", "m2", "3", 200, 4, 0.01);
  q.addLeQTL("g2", "1", "m3", "2", 50, 3, 0.02);
  // A second support for g2 at locus 7, given with chromosome "X". It is appended after m1 and
  // replaces g2's chromosome, while m4's own marker chromosome stays "1".
  q.addLeQTL("g2", "X", "m4", "1", 10, 7, 0.03);

  const auto& genes = q.printAllLeQTL();
  ASSERT_EQ(genes.size(), 2u);
  auto it = genes.begin();
  EXPECT_EQ(it->first, "g10");  // byte order: "g1..." before "g2"
  ++it;
  ASSERT_EQ(it->first, "g2");
  const auto& loci = it->second;
  ASSERT_EQ(loci.size(), 2u);
  EXPECT_EQ(loci.begin()->first, 3);
  const auto& seven = loci.at(7);
  ASSERT_EQ(seven.size(), 2u);
  EXPECT_EQ(seven[0].returnLeQTLID(), "m1");
  EXPECT_EQ(seven[1].returnLeQTLID(), "m4");
  EXPECT_EQ(seven[1].returnLeQTLChr(), "1");
  EXPECT_EQ(seven[1].returnLeQTLPos(), 10);
  EXPECT_DOUBLE_EQ(seven[1].returnLeQTLPval(), 0.03);

  // The last row of a gene decides its chromosome.
  EXPECT_EQ(q.returnGeneChr().at("g2"), "X");
  EXPECT_EQ(q.returnGeneChr().at("g10"), "3");
}

TEST(LeQTL, IsAValue) {
  LeQTL a;
  a.addLeQTL("g", "1", "m1", "1", 1, 1, 0.1);
  // b is copied before the second add, so it must keep one support and the old chromosome until it
  // is assigned again.
  LeQTL b = a;
  a.addLeQTL("g", "2", "m2", "1", 2, 1, 0.2);
  EXPECT_EQ(b.printAllLeQTL().at("g").at(1).size(), 1u);
  EXPECT_EQ(b.returnGeneChr().at("g"), "1");
  b = a;
  EXPECT_EQ(b.printAllLeQTL().at("g").at(1).size(), 2u);

  // A default support has an empty identifier and zero position and p-value.
  const LeQTLSupport d;
  EXPECT_EQ(d.returnLeQTLID(), "");
  EXPECT_EQ(d.returnLeQTLPos(), 0);
  EXPECT_EQ(d.returnLeQTLPval(), 0);
}

}  // namespace tavix
