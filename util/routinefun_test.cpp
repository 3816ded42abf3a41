/*
 * Pins down the routinefun rules with gtest: field splitting and its '\r' handling, bounded,
 * reverse and column-block splitting, stream-style number reading and the integer-first ordering,
 * extension checks around ".gz", file and stream checks on temporary files, genotype codes and the
 * odd and random helpers. Table-driven cases stream their input into the failure message, so a
 * failing row names itself.
 */
#include "util/routinefun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using Fields = std::vector<std::string>;

TEST(FieldRule, Parsestr) {
  struct Case { std::string in; Fields out; };
  // Only the line's last field loses one '\r': "a\r\tb" keeps it, "a\tb\r\r" keeps the second, and
  // "x y\n" keeps the '\n', which only removeNL strips.
  const Case cases[] = {
      {"a\tb", {"a", "b"}},          {"a\t\tb", {"a", "", "b"}},
      {"\ta", {"", "a"}},            {"a\t", {"a", ""}},
      {"a\tb\r", {"a", "b"}},        {"a\r\tb", {"a\r", "b"}},
      {"a\tb\r\r", {"a", "b\r"}},    {"", {""}},
      {"\t", {"", ""}},              {"x y\n", {"x y\n"}},
  };
  for (const auto& c : cases) EXPECT_EQ(parsestr(c.in, '\t'), c.out) << c.in;
}

TEST(FieldRule, Parsestrlim) {
  EXPECT_EQ(parsestrlim("a\tb\tc", '\t', 2), (Fields{"a", "b"}));
  EXPECT_EQ(parsestrlim("a\tb\tc", '\t', 5), (Fields{"a", "b", "c"}));
  EXPECT_EQ(parsestrlim("a\tb\tc", '\t', 0), Fields{});
  EXPECT_EQ(parsestrlim("a\tb\r", '\t', 2), (Fields{"a", "b"}));
  EXPECT_EQ(parsestrlim("a\tb\r\tc", '\t', 2), (Fields{"a", "b\r"}));
}

TEST(FieldRule, NumericLists) {
  EXPECT_EQ(parsedouble("1.5\t\tNA\t2e2", '\t'), (std::vector<double>{1.5, 0, 0, 200}));
  // "x" holds no number, 40000 is beyond a short, and the last field is empty once its '\r' goes,
  // so all three give 0.
  EXPECT_EQ(parsesint("3\t-1\tx\t40000\t\r", '\t'), (std::vector<short>{3, -1, 0, 0, 0}));
}

TEST(FieldRule, Parsestrrevone) {
  EXPECT_EQ(parsestrrevone("data.res", '.'), (Fields{"data", "res"}));
  EXPECT_EQ(parsestrrevone("data", '.'), (Fields{"", "data"}));
  EXPECT_EQ(parsestrrevone("a.b.c", '.'), (Fields{"a.b", "c"}));
  EXPECT_EQ(parsestrrevone("a.", '.'), (Fields{"a", ""}));
}

TEST(FieldRule, RemoveNL) {
  // "x\n\r" ends in '\r', so no '\n' is popped and only the '\r' goes; "x\n\n" loses just one
  // '\n'.
  const std::pair<std::string, std::string> cases[] = {
      {"x\r\n", "x"}, {"x\n", "x"}, {"x\r", "x"}, {"x\n\r", "x\n"}, {"x\n\n", "x\n"}, {"", ""}};
  // The structured binding copies each pair, so removeNL edits a local string and not the const
  // table.
  for (auto [in, out] : cases) {
    removeNL(in);
    EXPECT_EQ(in, out);
  }
}

TEST(FieldRule, Parsestrinterval) {
  const std::string line = "m1\t1\t100\tx\ty\tAA\tAB\tBB";
  EXPECT_EQ(parsestrinterval(line, '\t', 3, 6, 2), (Fields{"m1", "1", "100", "AA\tAB"}));
  // The "\r\n" is removed before cutting, so the block that ends the line is plain "AA\tAB\tBB".
  EXPECT_EQ(parsestrinterval(line + "\r\n", '\t', 3, 6, 3), (Fields{"m1", "1", "100", "AA\tAB\tBB"}));
  // Block running past the end of the line.
  EXPECT_EQ(parsestrinterval(line, '\t', 3, 7, 5), (Fields{"m1", "1", "100", "AB\tBB"}));
  // Line ending with the delimiter that opens column a.
  EXPECT_EQ(parsestrinterval("a\tb\tc\t", '\t', 2, 4, 1), (Fields{"a", "b", ""}));
  // Exactly a - 1 columns: only the first n.
  EXPECT_EQ(parsestrinterval("a\tb\tc\td\te", '\t', 3, 6, 1), (Fields{"a", "b", "c"}));
  // n columns or fewer: all of them.
  EXPECT_EQ(parsestrinterval("a\tb", '\t', 3, 6, 1), (Fields{"a", "b"}));
  // With n = 0 no column is kept on its own: the skip reaches column 2 and the block is "b\tc".
  EXPECT_EQ(parsestrinterval("a\tb\tc\td", '\t', 0, 2, 2), (Fields{"b\tc"}));
}

TEST(Numbers, IntegersAndComparison) {
  EXPECT_EQ(strtoi(" 42x"), 42);
  EXPECT_EQ(strtoi("x42"), 0);
  // A value beyond short's range reads as a failure and gives 0.
  EXPECT_EQ(strtosi("40000"), 0);
  EXPECT_DOUBLE_EQ(strtof("1e2"), 100);
  EXPECT_EQ(itostr(-7), "-7");
  for (const char* yes : {"7", "12", "0", "-7", "2147483647"}) EXPECT_TRUE(isInteger(yes)) << yes;
  for (const char* no : {"07", "+5", " 5", "5 ", "1.0", "-0", "", "2147483648"})
    EXPECT_FALSE(isInteger(no)) << no;
  // Integers come first by value, so "10" follows "2"; the other texts follow by bytes, "X" before
  // "XY".
  const char* order[] = {"1", "2", "10", "22", "X", "XY", "Y"};
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    EXPECT_LT(compareString(order[i], order[i + 1]), 0) << order[i];
    EXPECT_GT(compareString(order[i + 1], order[i]), 0) << order[i];
  }
  EXPECT_EQ(compareString("X", "X"), 0);
  EXPECT_EQ(compareString("007", "007"), 0);
}

TEST(Files, ExtensionsAndExistence) {
  EXPECT_TRUE(fextch("data.lmar", "lmar"));
  EXPECT_FALSE(fextch("data.lmar", "mar"));
  EXPECT_FALSE(fextch("data", "res"));
  EXPECT_TRUE(fextch("data.", ""));
  EXPECT_FALSE(fextch("results.RES", "res"));
  EXPECT_FALSE(fextch("results.res.bak", "res"));
  // The last '.' lies after the slash, so the directory's dot has no effect here.
  EXPECT_TRUE(fextch("dir.v2/results.res", "res"));
  EXPECT_EQ(fextrm("a.b.c"), "a.b");
  EXPECT_EQ(fextrm("abc"), "abc");
  // A final ".gz" is set aside: the extension is the one in front of it.
  EXPECT_TRUE(fextch("x.exp.gz", "exp"));
  EXPECT_TRUE(fextch("dir.gz/x.res.gz", "res"));
  EXPECT_FALSE(fextch("x.exp.gz", "gz"));
  // "x.gz" becomes "x", which has no '.' left and so no extension at all.
  EXPECT_FALSE(fextch("x.gz", "gz"));
  EXPECT_FALSE(fextch("x.exp.GZ", "exp"));
  EXPECT_FALSE(fextch("x.exp.gz.bak", "exp"));
  // ".gz" is too short to be set aside, and its extension is then "gz", not empty.
  EXPECT_FALSE(fextch(".gz", ""));
  EXPECT_EQ(fextrm("a.exp.gz"), "a");
  EXPECT_EQ(fextrm("a.gz"), "a");

  const std::string missing = testing::TempDir() + "tavix_no_such_file.txt";
  // Removing first makes the absent case hold whatever an earlier run left; the second check shows
  // fileExists made no file.
  std::remove(missing.c_str());
  EXPECT_FALSE(fileExists(missing));
  EXPECT_FALSE(fileExists(missing));  // and the check created nothing
  const std::string present = testing::TempDir() + "tavix_present.txt";
  { std::ofstream(present) << "x\n"; }
  // The braces close the ofstream, so the file is written out before this check.
  EXPECT_TRUE(fileExists(present));

  std::ifstream streams[2];
  EXPECT_TRUE(filesOpen(streams, 0));
  streams[0].open(present);
  streams[1].open(present);
  EXPECT_TRUE(filesOpen(streams, 2));
  std::string line;
  std::getline(streams[1], line);
  // The second getline meets the end and sets eofbit and failbit, so filesOpen reports false.
  std::getline(streams[1], line);  // end of file
  EXPECT_FALSE(filesOpen(streams, 2));
  std::remove(present.c_str());
}

TEST(Genotypes, Codings) {
  EXPECT_EQ(isATCGgeno("AG"), 1);
  EXPECT_EQ(isATCGgeno("GA"), 1);
  EXPECT_EQ(isATCGgeno("AA"), 2);
  EXPECT_EQ(isATCGgeno("TT"), 3);
  EXPECT_EQ(isATCGgeno("CC"), 4);
  EXPECT_EQ(isATCGgeno("GG"), 5);
  for (const char* bad : {"aa", "A", "AAA", "NN", "00", ""}) EXPECT_EQ(isATCGgeno(bad), 0) << bad;
  EXPECT_EQ(isABgeno("BA"), 1);
  EXPECT_EQ(isABgeno("AB"), 1);
  EXPECT_EQ(isABgeno("AA"), 2);
  EXPECT_EQ(isABgeno("BB"), 3);
  EXPECT_EQ(isABgeno("AC"), 0);
  EXPECT_EQ(strtointvect({"AA", "AG", "NN"}, 'G'), (std::vector<short>{2, 1, 0}));
  EXPECT_EQ(strtointvect({"AB", "BB"}, 'A'), (std::vector<short>{1, 3}));
  EXPECT_TRUE(strtointvect({"AB"}, 'X').empty());
}

TEST(Misc, OddAndRandom) {
  EXPECT_TRUE(isOdd(-3));
  EXPECT_FALSE(isOdd(0));
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(randBetween(5, 5), 5);
    int r = randBetween(9, 1);
    EXPECT_GE(r, 1);
    EXPECT_LE(r, 9);
  }
}
