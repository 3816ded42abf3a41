/*
 * Tests genotypeCode on a table of texts and codings, and checks that strtointvect gives exactly
 * the per-text codes under 'A' and 'G' and an empty list under any other coding.
 */
#include "util/genotypecode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavix {

TEST(GenotypeCode, Codings) {
  const struct {
    const char* text;
    char coding;
    short code;
  } cases[] = {
      {"AG", 'G', 1}, {"GA", 'G', 1}, {"CT", 'G', 1}, {"AA", 'G', 2}, {"TT", 'G', 3},
      {"CC", 'G', 4}, {"GG", 'G', 5}, {"aa", 'G', 0}, {"A", 'G', 0},  {"AAA", 'G', 0},
      {"NN", 'G', 0}, {"00", 'G', 0}, {"", 'G', 0},   {"AB", 'G', 0}, {"BA", 'A', 1},
      {"AB", 'A', 1}, {"AA", 'A', 2}, {"BB", 'A', 3}, {"AC", 'A', 0}, {"ab", 'A', 0},
      {"A", 'A', 0},  {"AA", 'X', 0}, {"AB", 'a', 0}, {"GG", 'g', 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(genotypeCode(c.text, c.coding), c.code) << c.coding << " '" << c.text << "'";
}

// The list coder codes text by text, and codes nothing under another coding.
TEST(GenotypeCode, ListsCodeTextByText) {
  // Pairs of these 15 characters cover valid letters, lower case, unknown letters, '-', '0', space
  // and '\r': 225 texts besides the six listed.
  const std::string alphabet = "ABCGTNabcgt-0 \r";
  std::vector<std::string> texts = {"", "A", "AAA", "AGT", "NA", "--"};
  for (char a : alphabet)
    for (char b : alphabet) texts.push_back(std::string{a, b});
  // The lower-case codings show that the coding letter is case-sensitive.
  for (char coding : {'A', 'G', 'X', 'a', 'g'}) {
    const std::vector<short> got = strtointvect(texts, coding);
    if (coding != 'A' && coding != 'G') {
      EXPECT_TRUE(got.empty()) << coding;
      continue;
    }
    ASSERT_EQ(got.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(got[i], genotypeCode(texts[i], coding)) << coding << " '" << texts[i] << "'";
  }
}

}  // namespace tavix
