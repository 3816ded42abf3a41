/*
 * Checks the Gene constructors, the inverted-range rule of setGenePosition, and that Transcriptome
 * replaces whole records, orders identifiers by string comparison and copies its genes deeply.
 */
#include "model/gene.h"

#include <gtest/gtest.h>

namespace tavix {

TEST(Gene, Constructors) {
  Gene d;
  EXPECT_TRUE(d.returnGeneExp().empty());
  EXPECT_EQ(d.returnGeneChr(), "");
  EXPECT_EQ(d.returnGeneStart(), 0);
  EXPECT_EQ(d.returnGeneEnd(), 0);
  Gene g({1.5, 2}, "G1");
  EXPECT_EQ(g.returnGeneExp(), (std::vector<double>{1.5, 2}));
  EXPECT_EQ(g.returnGeneID(), "G1");
  EXPECT_EQ(g.returnGeneChr(), "");
  Gene f({1}, "G2", "7", 100, 50);
  EXPECT_EQ(f.returnGeneChr(), "7");
  EXPECT_EQ(f.returnGeneStart(), 0);
  EXPECT_EQ(f.returnGeneEnd(), 0);
}

TEST(Gene, SetGenePosition) {
  struct Case {
    int start, end, wantStart, wantEnd;
  };
  // Negative coordinates pass unchanged as long as start is not above end.
  const Case cases[] = {{100, 50, 0, 0}, {100, 100, 100, 100}, {-20, -5, -20, -5}, {1, 9, 1, 9}};
  for (const auto& c : cases) {
    Gene g({}, "G");
    g.setGenePosition("7", c.start, c.end);
    EXPECT_EQ(g.returnGeneChr(), "7");
    EXPECT_EQ(g.returnGeneStart(), c.wantStart) << c.start << " " << c.end;
    EXPECT_EQ(g.returnGeneEnd(), c.wantEnd) << c.start << " " << c.end;
  }
}

TEST(Transcriptome, ParametersResetPosition) {
  Transcriptome t;
  t.setGenePosition("G1", "5", 10, 20);
  // setGenePosition on a new identifier creates a default gene, so its stored ID stays empty.
  EXPECT_EQ(t.returnTranscriptomeMap().at("G1").returnGeneID(), "");
  EXPECT_EQ(t.returnTranscriptomeMap().at("G1").returnGeneStart(), 10);
  t.setGeneParameters({1, 2}, "G1");
  const Gene& g = t.returnTranscriptomeMap().at("G1");
  EXPECT_EQ(g.returnGeneID(), "G1");
  // setGeneParameters replaced the record, which dropped the chromosome and start set above.
  EXPECT_EQ(g.returnGeneChr(), "");
  EXPECT_EQ(g.returnGeneStart(), 0);
  t.setGeneParameters({3}, "G1");
  EXPECT_EQ(t.returnTranscriptomeMap().size(), 1u);
  EXPECT_EQ(t.returnTranscriptomeMap().at("G1").returnGeneExp(), std::vector<double>{3});
}

TEST(Transcriptome, OrderAndIndependentCopies) {
  Transcriptome t;
  for (const char* id : {"G2", "G10", "G1", "G"}) t.setGeneParameters({1}, id);
  std::vector<std::string> order;
  for (const auto& [id, g] : t.returnTranscriptomeMap()) order.push_back(id);
  // Map order is lexicographic, so G10 comes before G2.
  EXPECT_EQ(order, (std::vector<std::string>{"G", "G1", "G10", "G2"}));
  Transcriptome copy = t;
  t.setGenePosition("G1", "3", 1, 2);
  // The copy holds its own genes, so the later change to t does not reach it.
  EXPECT_EQ(copy.returnTranscriptomeMap().at("G1").returnGeneChr(), "");
  EXPECT_EQ(t.returnTranscriptomeMap().at("G1").returnGeneChr(), "3");
}

}  // namespace tavix
