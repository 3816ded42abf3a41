/*
 * Tests sample selection on in-memory sample sources and on list files written to the test temp
 * directory, capturing console output to check the printed notes and errors, including the exact
 * wording of each.
 */
#include "convert/samplechoice.h"

#include <gtest/gtest.h>

#include <fstream>

#include "util/capture_testutil.h"

namespace tavix {

namespace {

// One fixed path, rewritten by each call, so a test uses one list at a time.
std::string writeList(const std::string& text) {
  const std::string path = testing::TempDir() + "samplechoice_list.txt";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace

TEST(SampleChoice, MatchKeepsSharedSamplesInGenotypeOrder) {
  const SampleSource vcf{"g.vcf", {"S1", "S2", "S3", "S4"}};
  const SampleSource bed{"p.bed", {"S4", "S9", "S2", "S1"}};
  std::vector<int> columns;
  // From the VCF side: its own columns, in its order.
  std::string out = captureCout([&] { EXPECT_TRUE(matchSamples(vcf, bed, true, columns)); });
  // S1, S2 and S4 are shared; the VCF is the source, so these are its own columns in its order.
  EXPECT_EQ(columns, (std::vector<int>{0, 1, 3}));
  EXPECT_NE(out.find("Samples of g.vcf not in p.bed, dropped (1): S3\n"), std::string::npos);
  EXPECT_NE(out.find("Samples of p.bed not in g.vcf, dropped (1): S9\n"), std::string::npos);
  // From the BED side: the BED's columns of S1, S2, S4, so both tables line up.
  out = captureCout([&] { EXPECT_TRUE(matchSamples(bed, vcf, false, columns)); });
  EXPECT_EQ(columns, (std::vector<int>{3, 2, 0}));

  const SampleSource none{"n.bed", {"X"}};
  out = captureCout([&] { EXPECT_FALSE(matchSamples(vcf, none, true, columns)); });
  EXPECT_NE(out.find("ERROR: g.vcf and n.bed share no sample name."), std::string::npos);
}

TEST(SampleChoice, ListsPickInTheirOrderAndNameAbsentSamples) {
  const SampleSource vcf{"g.vcf", {"S1", "S2", "S3"}};
  std::vector<std::string> ids;
  std::vector<int> columns;
  // The header "id" is skipped, the "\r" line ending is gone, the blank line is skipped and only
  // the first tab field of "S1\textra" is kept.
  captureCout([&] { EXPECT_TRUE(readSampleList(writeList("id\nS3\r\n\nS1\textra\n"), ids)); });
  EXPECT_EQ(ids, (std::vector<std::string>{"S3", "S1"}));
  EXPECT_TRUE(pickListedSamples(vcf, "l.txt", ids, columns));
  EXPECT_EQ(columns, (std::vector<int>{2, 0}));

  const std::string out = captureCout([&] {
    EXPECT_FALSE(pickListedSamples(vcf, "l.txt", {"S3", "S7", "X"}, columns));
  });
  EXPECT_NE(out.find("2 sample(s) of l.txt do not occur in g.vcf: S7, X."), std::string::npos);

  const std::pair<const char*, const char*> bad[] = {
      {"id\nS1\nS2\nS1\n", "Line 4 of"},
      {"id\n", "names no sample"},
      {"", "names no sample"},
  };
  for (const auto& [text, message] : bad) {
    ids.clear();
    const std::string o = captureCout([&] { EXPECT_FALSE(readSampleList(writeList(text), ids)); });
    EXPECT_NE(o.find(message), std::string::npos) << text;
  }
}

}  // namespace tavix
