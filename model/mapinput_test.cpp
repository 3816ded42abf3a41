/*
 * Tests the mapping input readers on scratch files: the accepted number forms, the skipping of
 * blank and unidentified lines, the exact console text of each error, and that located markers
 * read on several threads give the same markers and the same first error as one thread.
 */
#include "model/mapinput.h"

#include <gtest/gtest.h>

#include <fstream>

#include "util/fieldcopies.h"
#include "util/testutil.h"

namespace tavix {

// Scratch files, and the console of the reader as one text.
class MapInput : public ScratchDir {
 protected:
  std::string writeFile(const std::string& name, const std::string& text) {
    return write(name, text);
  }
  // The console is cleared first, so only what fn prints is returned.
  std::string quietly(const std::function<void()>& fn) {
    clearConsole();
    fn();
    return console();
  }
};

TEST_F(MapInput, ExpressionTable) {
  const std::string path = writeFile(
      "a.exp",
      "Gene\ts1\ts2\ts3\r\nG1\t1.5\t 7 \t.5\r\n\r\n\tskipped\t1\t2\nG1\t2e2\t-3\t4\r\n"
      "\t\nG3\t1\t2\t+1E-2");
  std::vector<Gene> genes;
  SkippedRows skipped;
  ASSERT_TRUE(readExpressionTable(path, genes, &skipped));
  // Both G1 lines are kept, because the expression reader does not merge repeated identifiers.
  ASSERT_EQ(genes.size(), 3u);
  EXPECT_EQ(genes[0].returnGeneID(), "G1");
  // Spaces around 7 and a leading '.' are accepted by the strict rule.
  EXPECT_EQ(genes[0].returnGeneExp(), (std::vector<double>{1.5, 7, 0.5}));
  EXPECT_EQ(genes[1].returnGeneExp(), (std::vector<double>{200, -3, 4}));
  EXPECT_EQ(genes[2].returnGeneExp(), (std::vector<double>{1, 2, 0.01}));
  // The two empty-identifier lines are counted; the blank line is not.
  EXPECT_EQ(skipped.noIdentifier, 2);

  std::vector<Gene> none;
  // A file with only a header, and an empty file, both succeed without genes.
  EXPECT_TRUE(readExpressionTable(writeFile("h.exp", "Gene\ts1\n"), none));
  EXPECT_TRUE(readExpressionTable(writeFile("e.exp", ""), none));
  EXPECT_TRUE(none.empty());
}

// A value that is not a whole number stops the reader with its file, line and column;
// it never becomes 0 or the number it starts with.
TEST_F(MapInput, ExpressionValueThatIsNoNumber) {
  // Each of these must fail, including nan, inf and the overflowing 1e999.
  for (const char* bad : {"NA", "", "abc", "nan", "inf", "-inf", "4.8x", "1e999", "1,5", "0x1"}) {
    const std::string path = writeFile(
        "bad.exp", std::string("Gene\ts1\ts2\ts3\nG1\t1\t2\t3\nG2\t1\t") + bad + "\t3\r\n");
    std::vector<Gene> genes;
    bool ok = true;
    const std::string out = quietly([&] { ok = readExpressionTable(path, genes); });
    EXPECT_FALSE(ok) << bad;
    // Column 3 because the bad field is G2's second value and the identifier is column 1.
    EXPECT_EQ(out, "\nERROR: Line 3 of " + path + ": column 3 ('" + bad + "') is not a number.\n")
        << bad;
  }
  // The last field, after its carriage return is dropped, and a trailing tab.
  const std::string path = writeFile("last.exp", "Gene\ts1\ts2\nG1\t1\t\r\n");
  std::vector<Gene> genes;
  const std::string out = quietly([&] { EXPECT_FALSE(readExpressionTable(path, genes)); });
  // The carriage return is dropped before splitting, so the trailing tab leaves an empty third
  // column.
  EXPECT_EQ(out, "\nERROR: Line 2 of " + path + ": column 3 ('') is not a number.\n");
}

TEST_F(MapInput, CoordinatesLaterLineWinsAndOnlyThreeFieldsCount) {
  const std::string path = writeFile("a.gen",
                                     "Gene\tChr\tStart\tEnd\n"
                                     "G1\t1\t10\t20\n"
                                     "G1\t2\t30\t40\r\n"
                                     "G2\t5\t200\t100\n"
                                     "G3\t5\t1\t2\t9\n"
                                     "G4\n"
                                     "G5\tX\t1e+05\t100000.0\n"
                                     "G9\t1\t1\t2");
  std::map<std::string, std::string> coords;
  ASSERT_TRUE(readCoordinateTable(path, coords));
  std::vector<Gene> genes;
  for (const char* id : {"G1", "G2", "G3", "G4", "G5", "G6"})
    genes.emplace_back(std::vector<double>{}, id);
  attachCoordinates(genes, coords);
  struct Want {
    std::string chr;
    int start, end;
  };
  // G1 takes its later line, G2's 200..100 becomes 0..0 and keeps its chromosome, G3 (four fields)
  // and G4 (none) stay unlocated, G5's 1e+05 and 100000.0 are whole numbers, and G6 is not in the
  // table.
  const Want want[] = {{"2", 30, 40}, {"5", 0, 0},           {"", 0, 0},
                       {"", 0, 0},    {"X", 100000, 100000}, {"", 0, 0}};
  for (size_t i = 0; i < genes.size(); ++i) {
    EXPECT_EQ(genes[i].returnGeneChr(), want[i].chr) << i;
    EXPECT_EQ(genes[i].returnGeneStart(), want[i].start) << i;
    EXPECT_EQ(genes[i].returnGeneEnd(), want[i].end) << i;
  }
}

TEST_F(MapInput, LocatedMarkers) {
  // The last line ends with nothing, LF or CRLF, and each must read alike.
  for (const char* end : {"", "\n", "\r\n"}) {
    const std::string path = writeFile("a.lmar",
                                       std::string("Marker\tChr\tPos\tLocus\ts1\ts2\ts3\r\n"
                                                   "m1\t1\t100\t7\t2\t\t1\r\n"
                                                   "m2\tX\t-5\t0\t3\t40000\t-1") +
                                           end);
    std::vector<Marker2> markers;
    ASSERT_TRUE(readLocatedMarkers(path, markers));
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].returnMarkerID(), "m1");
    EXPECT_EQ(markers[0].returnMarkerChr(), "1");
    EXPECT_EQ(markers[0].returnMarkerPosition(), 100);
    EXPECT_EQ(markers[0].returnMarkerLocus(), 7);
    // The empty second field reads as code 0.
    EXPECT_EQ(markers[0].returnGenotypes(), (std::vector<short>{2, 0, 1}));
    EXPECT_FLOAT_EQ(markers[0].returnCallRate(), 2.0f / 3);
    EXPECT_EQ(markers[1].returnMarkerPosition(), -5);
    EXPECT_EQ(markers[1].returnMarkerLocus(), 0);
    // 40000 is longer than four digits and goes through fastToShort; the expected code is 0, and
    // -1 keeps its sign.
    EXPECT_EQ(markers[1].returnGenotypes(), (std::vector<short>{3, 0, -1}));
  }
}

// A position or locus, and a gene start or end, by the whole-number rule: the first bad
// field stops the table with its line and column, whether read in one pass or by workers.
TEST_F(MapInput, WholeNumberFields) {
  struct Case {
    const char* text;
    const char* says;  // empty when accepted
  };
  // 1e+05 and 100000.0 count as whole numbers, while 2147483648 is one past the int maximum.
  const Case cases[] = {
      {"1e+05", ""},
      {"100000.0", ""},
      {"100kb", "is not a whole number."},
      {"abc", "is not a whole number."},
      {"12.7", "is not a whole number."},
      {"", "is not a whole number."},
      {"2147483648", "is out of range (a whole number from -2147483648 to 2147483647)."}};
  for (const Case& c : cases) {
    const std::string t = c.text;
    for (int column : {3, 4}) {
      auto expected = [&](const std::string& path, int line) {
        return *c.says ? "\nERROR: Line " + std::to_string(line) + " of " + path + ": column " +
                             std::to_string(column) + " ('" + t + "') " + c.says + "\n"
                       : std::string();
      };
      const std::string row = column == 3 ? "m2\t1\t" + t + "\t5\t1" : "m2\t1\t5\t" + t + "\t1";
      const std::string path = writeFile("w.lmar", "M\tC\tP\tL\ts\nm1\t1\t1\t1\t2\n" + row + "\n");
      const std::string want = expected(path, 3);
      // One thread and three threads must print the same message.
      for (int threads : {1, 3}) {
        std::vector<Marker2> markers;
        const std::string out = quietly(
            [&] { EXPECT_EQ(readLocatedMarkers(path, markers, threads), !*c.says) << t; });
        EXPECT_EQ(out, want) << t;
        if (!*c.says) {
          // An accepted text reads as 100000, and the other field is 5.
          EXPECT_EQ(markers[1].returnMarkerPosition() + markers[1].returnMarkerLocus(), 100005);
        }
      }
      // The one-pass reader must print the same message as the chunked reader.
      long long seen = 0;
      const std::string out = quietly(
          [&] { forEachLocatedMarker(path, [&](Marker2&&) { return ++seen > 0; }); });
      EXPECT_EQ(out, want) << t;
      const std::string gen = column == 3 ? "G1\t1\t" + t + "\t200000" : "G1\t1\t5\t" + t;
      const std::string genPath = writeFile("g.gen", "G\tC\tS\tE\r\n" + gen + "\r\n");
      std::map<std::string, std::string> coords;
      const std::string genOut = quietly(
          [&] { EXPECT_EQ(readCoordinateTable(genPath, coords), !*c.says) << t; });
      EXPECT_EQ(genOut, expected(genPath, 2));
    }
  }
}

TEST_F(MapInput, GenotypeFieldsConvertAsParsesint) {
  // The fields '+2', ' 3', '3x', '99999' and '-0' take the fastToShort path; the expected list
  // shows 99999 and -0 becoming 0, '3x' becoming 3, and the trailing tab adding a 0.
  const std::string codes = "+2\t 3\t007\t12345\t3x\t99999\t-0\t\t1\t";
  std::vector<Marker2> markers;
  ASSERT_TRUE(readLocatedMarkers(writeFile("c.lmar", "h\nm\t1\t1\t1\t" + codes + "\r\n"), markers));
  ASSERT_EQ(markers.size(), 1u);
  // The reader must agree with parsesint on the same text, carriage return included.
  EXPECT_EQ(markers[0].returnGenotypes(), parsesint(codes + "\r", '\t'));
  EXPECT_EQ(markers[0].returnGenotypes(), (std::vector<short>{2, 3, 7, 12345, 3, 0, 0, 0, 1, 0}));
}

TEST_F(MapInput, MalformedLinesAndMissingFilesAreReported) {
  std::vector<Gene> genes;
  std::string msg = quietly([&] {
    // "G2 2" has a space, not a tab, so the line has fewer than two fields.
    EXPECT_FALSE(readExpressionTable(writeFile("bad.exp", "Gene\ts1\nG1\t1\nG2 2\n"), genes));
  });
  EXPECT_NE(msg.find("ERROR: Line 3 of "), std::string::npos) << msg;
  EXPECT_NE(msg.find("bad.exp has fewer than two tab-separated fields."), std::string::npos) << msg;

  std::vector<Marker2> markers;
  msg = quietly([&] {
    // m2 has four fields, one short of the five needed.
    EXPECT_FALSE(
        readLocatedMarkers(writeFile("bad.lmar", "h\nm1\t1\t5\t0\t1\nm2\t1\t6\t0\n"), markers));
  });
  EXPECT_NE(msg.find("bad.lmar has fewer than five tab-separated fields."), std::string::npos)
      << msg;

  msg = quietly([&] { EXPECT_FALSE(readLocatedMarkers(path("nope.lmar"), markers)); });
  EXPECT_NE(msg.find("ERROR: Cannot open input file "), std::string::npos) << msg;
}

TEST_F(MapInput, LocatedMarkersOnThreads) {
  // Several chunks of lines, blank lines, CRLF and an empty identifier, then the same
  // table with a malformed line far into it: every thread count reads as one does.
  std::string text = "Marker\tChr\tPosition\tLocus\ts1\ts2\ts3";
  // Several batches of chunks for two and three threads, so that reading runs ahead.
  for (int m = 0; m < 20000; ++m) {
    // Every 700th marker is preceded by a blank line that holds only a carriage return.
    text += m % 700 == 0 ? "\n\r" : "";
    text += "\nrs" + std::to_string(m) + "\t" + std::to_string(m % 3) + "\t" +
            std::to_string(m * 7) + "\t" + std::to_string(m / 4) + "\t" + std::to_string(m % 4) +
            "\t1\t" + std::to_string((m / 3) % 6) + (m % 11 == 0 ? "\r" : "");
    // An empty-identifier line after marker 2500 is skipped, which leaves 20000 markers.
    if (m == 2500) text += "\n\t1\t2\t3\t0\t0\t0";
  }
  const std::string good = writeFile("many.lmar", text);
  std::vector<Marker2> one;
  ASSERT_TRUE(readLocatedMarkers(good, one, 1));
  ASSERT_EQ(one.size(), 20000u);
  for (int threads : {2, 3, 8}) {
    std::vector<Marker2> many;
    ASSERT_TRUE(readLocatedMarkers(good, many, threads));
    ASSERT_EQ(many.size(), one.size());
    for (size_t i = 0; i < one.size(); ++i) {
      ASSERT_EQ(many[i].markerIDRef(), one[i].markerIDRef());
      ASSERT_EQ(many[i].returnGenotypes(), one[i].returnGenotypes());
      ASSERT_EQ(many[i].returnMarkerLocus(), one[i].returnMarkerLocus());
    }
  }
  // A short line in the first batch and one in a later batch.
  for (const char* at : {"\nrs3100\t", "\nrs15100\t"}) {
    // Inserts a three-field line before rs3100 or before rs15100, so that for two threads the bad
    // line falls in the first batch or in a later one.
    const size_t cut = text.find(at);
    const std::string bad = writeFile("manybad.lmar",
                                      text.substr(0, cut) + "\nrs3100\t1\t5" + text.substr(cut));
    std::vector<Marker2> m1;
    const std::string want = quietly([&] { EXPECT_FALSE(readLocatedMarkers(bad, m1, 1)); });
    EXPECT_NE(want.find("has fewer than five tab-separated fields."), std::string::npos) << want;
    for (int threads : {2, 3, 5}) {
      std::vector<Marker2> m;
      // Every thread count must print exactly the single-thread message.
      EXPECT_EQ(quietly([&] { EXPECT_FALSE(readLocatedMarkers(bad, m, threads)); }), want);
    }
  }
}

TEST_F(MapInput, RowsWithoutIdentifierAreCountedNotRead) {
  std::map<std::string, std::string> coords;
  SkippedRows skipped;
  ASSERT_TRUE(readCoordinateTable(
      writeFile("id.gen", "Gene\tChr\tStart\tEnd\n\t1\t2\t3\nG1\t1\t2\t3\n\r\n\r\n\t\n"), coords,
      &skipped));
  EXPECT_EQ(coords.size(), 1u);
  EXPECT_EQ(skipped.noIdentifier, 2);  // blank lines are no rows

  std::vector<Marker2> markers;
  skipped = {};
  ASSERT_TRUE(readLocatedMarkers(
      writeFile("id.lmar", "h\n\t1\t5\t0\t1\nm1\t1\t5\t0\t1\n\t\t\t\t\r\n"), markers, 1, &skipped));
  EXPECT_EQ(markers.size(), 1u);
  EXPECT_EQ(skipped.noIdentifier, 2);
}

}  // namespace tavix
