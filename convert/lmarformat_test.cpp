#include "convert/lmarformat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/markerfile.h"
#include "model/markerinput.h"
#include "model/markertable_testutil.h"
#include "util/failure.h"
#include "util/testutil.h"

namespace tavix {

class LmarFormat : public ScratchDir {
 protected:
  int convert(const std::string& in, const std::string& out, MarkerFormat format) {
    LmarFormatSettings s;
    s.inputFile = in;
    s.outputFile = out;
    s.format.value = format;
    return failureBoundary([&] { return convertMarkerTable(s); });
  }
};

// Text to binary to text gives the same bytes, and the binary table reads as the text.
TEST_F(LmarFormat, RoundTripsTextTables) {
  enter();
  for (size_t samples : {1, 3, 63, 65, 255, 257}) {
    const std::string text = randomMarkerTable(samples * 31, samples, 700);
    write("a.lmar", text);
    ASSERT_EQ(convert("a.lmar", "b.lmar", MarkerFormat::kBinary), 0);
    ASSERT_TRUE(isBinaryMarkerFile("b.lmar"));
    ASSERT_EQ(convert("b.lmar", "c.lmar", MarkerFormat::kText), 0);
    EXPECT_EQ(read("c.lmar"), text) << samples;
    ASSERT_EQ(convert("b.lmar", "d.lmar", MarkerFormat::kBinary), 0);
    EXPECT_EQ(read("d.lmar"), read("b.lmar"));
  }
  EXPECT_EQ(console().find("WARNING"), std::string::npos);
  // A header ending in a carriage return (ldloci copies it from its input) stays.
  write("cr.lmar", "MarkerID\tMarkerChr\tMarkerPos\tLocus\tS1\tS2\r\nm1\t1\t5\t1\t2\t3");
  ASSERT_EQ(convert("cr.lmar", "crb.lmar", MarkerFormat::kBinary), 0);
  ASSERT_EQ(convert("crb.lmar", "crt.lmar", MarkerFormat::kText), 0);
  EXPECT_EQ(read("crt.lmar"), read("cr.lmar"));
}

// Lines not in the written form are converted to the values every reader takes from
// them, with one warning; rows without identifier are counted as the readers count them.
TEST_F(LmarFormat, NonCanonicalLinesAreNamed) {
  enter();
  write("n.lmar",
        "MarkerID\tMarkerChr\tMarkerPos\tLocus\tS1\tS2\n"
        "m1\t1\t5\t1\t2\t3\n"
        "m2\t1\t1e1\t01\t02\t+1\r\n"
        "\n"
        "\t1\t7\t2\t1\t1\n"
        "m3\t1\t9\t2\t70000\t");
  ASSERT_EQ(convert("n.lmar", "b.lmar", MarkerFormat::kBinary), 0);
  const std::string out = console();
  EXPECT_NE(out.find("1 row without an identifier was skipped in n.lmar"), std::string::npos)
      << out;
  EXPECT_NE(out.find("WARNING: 3 lines of n.lmar (the first: line 3) not in the written form"),
            std::string::npos)
      << out;
  std::vector<Marker2> a, b;
  ASSERT_TRUE(readLocatedMarkers("n.lmar", a));
  ASSERT_TRUE(readLocatedMarkers("b.lmar", b));
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].returnGenotypes(), b[i].returnGenotypes());
    EXPECT_EQ(a[i].returnMarkerPosition(), b[i].returnMarkerPosition());
    EXPECT_EQ(a[i].returnMarkerLocus(), b[i].returnMarkerLocus());
  }
  ASSERT_EQ(convert("b.lmar", "t.lmar", MarkerFormat::kText), 0);
  EXPECT_EQ(read("t.lmar"),
            "MarkerID\tMarkerChr\tMarkerPos\tLocus\tS1\tS2\nm1\t1\t5\t1\t2\t3\n"
            "m2\t1\t10\t1\t2\t1\nm3\t1\t9\t2\t0\t0");
}

// A row whose code count differs from the header's samples is refused, as ldloci
// refuses it, and a binary output named for compression is refused before any work.
TEST_F(LmarFormat, RefusedTables) {
  enter();
  write("w.lmar", "MarkerID\tMarkerChr\tMarkerPos\tLocus\tS1\tS2\nm1\t1\t5\t1\t2\t3\t1");
  EXPECT_EQ(convert("w.lmar", "b.lmar", MarkerFormat::kBinary), 1);
  EXPECT_NE(console().find("ERROR: Line 2 of w.lmar has 3 genotypes, but its header names 2 "
                           "samples."),
            std::string::npos);
  EXPECT_FALSE(exists("b.lmar"));
  clearConsole();
  EXPECT_EQ(convert("w.lmar", "b.lmar.gz", MarkerFormat::kBinary), 1);
  EXPECT_NE(console().find("ERROR: A binary located marker table is not compressed"),
            std::string::npos);
  EXPECT_FALSE(exists("b.lmar.gz"));
}

}  // namespace tavix
