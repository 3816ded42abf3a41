/*
 * Tests how InteractionNetwork turns tab-separated lines into undirected partner lists, and how
 * readNetwork reads a file. A line adds a pair only when it has exactly two different fields. Each
 * pair is recorded both ways, a repeated pair adds nothing, and partners keep the order in which
 * they were first met. A seeded random run checks addLine against addLinePlain.
 */
#include "mapping/network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>

#include "util/fieldcopies.h"

namespace tavix {

using Ids = std::vector<std::string>;

namespace {

// The line rule written plainly with the field splitter, as the reference.
void addLinePlain(const std::string& line, std::map<std::string, Ids>& net) {
  std::vector<std::string> f = parsestr(line, '\t');
  // Self-pairs and any field count other than two add nothing.
  if (f.size() != 2 || f[0] == f[1]) return;
  auto add = [&](const std::string& x, const std::string& y) {
    Ids& l = net[x];
    // The linear search keeps each partner once while preserving the order of first appearance.
    if (std::find(l.begin(), l.end(), y) == l.end()) l.push_back(y);
  };
  add(f[0], f[1]);
  add(f[1], f[0]);
}

std::string tempPath(const char* name) { return std::string(::testing::TempDir()) + name; }

}  // namespace

TEST(InteractionNetwork, LineRules) {
  InteractionNetwork net;
  SkippedRows skipped;
  // Of these lines, E and M\r count as too few fields and A\tC\tD and \t\t as too many. The blank
  // line and \r alone count as neither, and A\tA adds nothing.
  for (const char* line : {"A\tB", "B\tA", "A\tB", "A\tA", "A\tC\tD", "E", "", "A\tF\r", "G\t",
                           "\tH", "I\r\tJ", "K\tL\r\r", "\r", "\t\t", "M\r"}) {
    net.addLine(line, &skipped);
  }
  // Blank lines are no rows; a line of one field or of three is skipped and counted.
  EXPECT_EQ(skipped.tooFew, 2);
  EXPECT_EQ(skipped.tooMany, 2);
  EXPECT_EQ(net.partners("A"), (Ids{"B", "F"}));
  EXPECT_EQ(net.partners("B"), (Ids{"A"}));
  EXPECT_EQ(net.partners("F"), (Ids{"A"}));
  EXPECT_EQ(net.partners("C"), Ids{});
  EXPECT_EQ(net.partners("D"), Ids{});
  EXPECT_EQ(net.partners("E"), Ids{});
  // Empty fields stay as gene names: G\t pairs G with the empty name.
  EXPECT_EQ(net.partners("G"), (Ids{""}));
  EXPECT_EQ(net.partners(""), (Ids{"G", "H"}));
  // Only a carriage return at the very end of the line is dropped, and only one: I\r keeps its
  // return mid-line, and L\r\r keeps one.
  EXPECT_EQ(net.partners("I\r"), (Ids{"J"}));
  EXPECT_EQ(net.partners("L\r"), (Ids{"K"}));
  EXPECT_EQ(net.partners("a"), Ids{});  // case-sensitive
}

TEST(InteractionNetwork, PartnersInOrderOfFirstAppearance) {
  InteractionNetwork net;
  for (const char* line : {"G2\tG1", "G3\tG2", "G1\tG3", "G2\tG3", "G4\tG2", "G1\tG2"})
    net.addLine(line);
  EXPECT_EQ(net.partners("G1"), (Ids{"G2", "G3"}));
  EXPECT_EQ(net.partners("G2"), (Ids{"G1", "G3", "G4"}));
  EXPECT_EQ(net.partners("G3"), (Ids{"G2", "G1"}));
  EXPECT_EQ(net.partners("G4"), (Ids{"G2"}));
  EXPECT_EQ(net.geneCount(), 4u);
}

TEST(InteractionNetwork, MatchesPlainRuleOnRandomLines) {
  std::mt19937 rng(17);
  const char alphabet[] = {'a', 'b', 'c', '\t', '\t', '\r', ' ', '1'};
  std::map<std::string, Ids> plain;
  InteractionNetwork net;
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    const int len = static_cast<int>(rng() % 7);
    for (int k = 0; k < len; ++k) line += alphabet[rng() % sizeof alphabet];
    addLinePlain(line, plain);
    net.addLine(line);
  }
  // Guards against a comparison that passes only because almost no pair was accepted.
  ASSERT_GT(plain.size(), 10u);
  EXPECT_EQ(net.geneCount(), plain.size());
  for (const auto& [id, partners] : plain) EXPECT_EQ(net.partners(id), partners) << id;
}

TEST(ReadNetwork, HeaderSkippedAndLastLineWithoutLineFeed) {
  const std::string path = tempPath("network_test.gra");
  {
    std::ofstream out(path, std::ios::binary);
    // The first line is a header, so X and Y get no partners. The blank CRLF line adds nothing,
    // and C\tA is read without a final line feed.
    out << "X\tY\r\nA\tB\r\n\r\nB\tC\nC\tA";
  }
  InteractionNetwork net;
  ASSERT_TRUE(readNetwork(path, net));
  EXPECT_EQ(net.partners("X"), Ids{});
  EXPECT_EQ(net.partners("A"), (Ids{"B", "C"}));
  EXPECT_EQ(net.partners("B"), (Ids{"A", "C"}));
  EXPECT_EQ(net.partners("C"), (Ids{"B", "A"}));
  std::remove(path.c_str());
}

TEST(ReadNetwork, HeaderOnlyEmptyAndMissingFiles) {
  const std::string path = tempPath("network_test_header.gra");
  for (const char* text : {"A\tB\n", "A\tB", ""}) {
    {
      std::ofstream out(path, std::ios::binary);
      out << text;
    }
    InteractionNetwork net;
    EXPECT_TRUE(readNetwork(path, net));
    EXPECT_EQ(net.geneCount(), 0u);
  }
  std::remove(path.c_str());
  InteractionNetwork net;
  EXPECT_FALSE(readNetwork(tempPath("network_test_absent.gra"), net));
}

}  // namespace tavix
