/*
 * Tests the BED input helpers: which field texts count as values, how many leading columns a
 * header line names, and which sample names follow those columns. Each case table is checked in a
 * loop, and a failing assertion prints the input that caused it.
 */
#include "convert/bedinput.h"

#include <gtest/gtest.h>

namespace tavix {

TEST(BedInput, ValuesAreWholeDecimalNumbers) {
  // Accepted: an optional sign, digits on either side of an optional point, and an exponent with
  // an optional sign. Refused: empty text, named non-numbers, a sign or point alone, exponents
  // without digits, surrounding spaces, hex and a comma as the decimal mark.
  const std::pair<const char*, bool> cases[] = {
      {"1", true},    {"-2.5", true},   {"+7", true},   {".5", true},  {"5.", true},
      {"3e-1", true}, {"1E+02", true},  {"-0.0", true}, {"", false},   {"NA", false},
      {"nan", false}, {"inf", false},   {"-", false},   {".", false},  {"1e", false},
      {"1e+", false}, {"1.2.3", false}, {" 1", false},  {"1 ", false}, {"0x10", false},
      {"1,5", false}, {"e5", false},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(isBedValue(text), want) << text;
}

TEST(BedInput, LeadingColumnsByName) {
  // 4 is expected for chr, start, end and an identifier column under several names, in any case,
  // with or without '#'. 6 is expected when a gene column and "strand" both follow, in either
  // order, even with a trailing '\r'. 5 is expected when only one follows or a name repeats. 0 is
  // expected for an unrecognized name or too few columns.
  const std::pair<const char*, int> cases[] = {
      {"#chr\tstart\tend\tgene_id\tS1", 4},
      {"#chr\tstart\tend\tphenotype_id\tS1\tS2", 4},
      {"#Chr\tStart\tEnd\tID\tS1", 4},
      {"chr\tstart\tend\tgene\tS1", 4},
      {"#CHROM\tSTART\tEND\tid", 4},
      {"#chr\tstart\tend\tpid\tgid\tstrand\tS1", 6},
      {"#chr\tstart\tend\tpid\tstrand\tgid\tS1\r", 6},
      {"#chr\tstart\tend\tpid\tgid\tS1", 5},
      {"#chr\tstart\tend\tpid\tstrand", 5},
      {"#chr\tstart\tend\tpid\tgid\tgid", 5},
      {"#chr\tstart\tend\tname\tS1", 0},
      {"#chr\tpos\tend\tgene_id\tS1", 0},
      {"#chromosome\tstart\tend\tgene_id\tS1", 0},
      {"chr\tstart\tend", 0},
      {"", 0},
  };
  for (const auto& [line, want] : cases) EXPECT_EQ(bedLeadingColumns(line), want) << line;
}

TEST(BedInput, SampleNamesFollowTheLeadingColumns) {
  using V = std::vector<std::string>;
  // The trailing '\r' is dropped from the last name, an empty field gives an empty name, and a
  // header with nothing after the leading columns gives no names.
  EXPECT_EQ(bedSampleNames("#chr\tstart\tend\tid\tA\tB\r", 4), (V{"A", "B"}));
  EXPECT_EQ(bedSampleNames("#chr\tstart\tend\tpid\tgid\tstrand\tA\tB", 6), (V{"A", "B"}));
  EXPECT_EQ(bedSampleNames("#chr\tstart\tend\tid", 4), V{});
  EXPECT_EQ(bedSampleNames("#chr\tstart\tend\tid\t\tC", 4), (V{"", "C"}));
}

}  // namespace tavix
