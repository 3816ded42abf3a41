/*
 * Compares genotypeCode with strtointvect text by text, over every pair drawn from a small
 * alphabet plus a few other lengths, under two valid and three other codings.
 */
#include "ld/LDLoci.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/routinefun.h"

// The view coder must give what strtointvect gives, text by text.
TEST(GenotypeCode, MatchesStrtointvect) {
  const std::string alphabet = "ABCGTNabcgt-0 \r";
  std::vector<std::string> texts = {"", "A", "AAA", "AGT", "NA", "--"};
  for (char a : alphabet)
    for (char b : alphabet) texts.push_back(std::string{a, b});
  for (char coding : {'A', 'G', 'X', 'a', 'g'}) {
    const std::vector<short> want = strtointvect(texts, coding);
    for (size_t i = 0; i < texts.size(); ++i) {
      // An empty vector from strtointvect is read as every text coding to 0.
      const short expected = want.empty() ? 0 : want[i];
      EXPECT_EQ(genotypeCode(texts[i], coding), expected) << coding << " '" << texts[i] << "'";
    }
  }
}
