#include "model/markerfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/markerfileinput.h"
#include "model/markerfilereader.h"
#include "model/markerfilewriter.h"
#include "model/markerinput.h"
#include "model/markertable_testutil.h"
#include "util/error.h"
#include "util/hash64.h"
#include "util/outfile.h"
#include "util/testutil.h"

namespace tavix {

class MarkerFileTest : public ScratchDir {
 protected:
  // Writes the text table and its binary form through the text reader's markers; returns
  // the binary path.
  std::string writeBoth(const std::string& text, const std::string& name) {
    const std::string textPath = write(name + ".txt.lmar", text);
    std::vector<Marker2> markers;
    EXPECT_TRUE(readLocatedMarkers(textPath, markers));
    const std::string header = text.substr(0, text.find('\n'));
    std::vector<std::string> samples;
    EXPECT_TRUE(readLocatedMarkerSamples(textPath, samples));
    const std::string binPath = path(name + ".lmar");
    OutFile out;
    EXPECT_TRUE(out.open(binPath));
    MarkerFileWriter w;
    w.begin(out, header, samples.size());
    for (const Marker2& m : markers)
      w.add(m.markerIDRef(), m.markerChrRef(), m.returnMarkerPosition(), m.returnMarkerLocus(),
            PackedCodes(m.returnGenotypes()));
    w.finish();
    EXPECT_TRUE(out.close());
    return binPath;
  }

  // Equal bit for bit, NaN included.
  static bool sameBits(float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; }

  static void expectSame(const std::vector<Marker2>& a, const std::vector<Marker2>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].markerIDRef(), b[i].markerIDRef());
      EXPECT_EQ(a[i].markerChrRef(), b[i].markerChrRef());
      EXPECT_EQ(a[i].returnMarkerPosition(), b[i].returnMarkerPosition());
      EXPECT_EQ(a[i].returnMarkerLocus(), b[i].returnMarkerLocus());
      EXPECT_EQ(a[i].returnGenotypes(), b[i].returnGenotypes()) << a[i].markerIDRef();
      EXPECT_EQ(a[i].returnMajor(), b[i].returnMajor());
      EXPECT_EQ(a[i].returnBiAllelic(), b[i].returnBiAllelic());
      EXPECT_TRUE(sameBits(a[i].returnMajorProb(), b[i].returnMajorProb()));
      EXPECT_TRUE(sameBits(a[i].returnMinorProb(), b[i].returnMinorProb()));
      EXPECT_TRUE(sameBits(a[i].returnCallRate(), b[i].returnCallRate()));
      EXPECT_TRUE(sameBits(a[i].returnHWChi2(), b[i].returnHWChi2()));
    }
  }

  // Opens the table and reads every block; the Error's text when that fails.
  static std::string readAll(const std::string& path) {
    try {
      const MarkerFile f(path);
      std::string buffer;
      for (size_t b = 0; b < f.blocks().size(); ++b)
        f.readBlock(b, buffer, [](MarkerRecord&) { return true; });
    } catch (const Error& e) { return e.text(); }
    return "";
  }
};

// Every reader gives from the binary table exactly what it gives from the text one.
TEST_F(MarkerFileTest, ReadersAgreeWithTheTextTable) {
  for (size_t samples : {1, 3, 63, 65, 255, 257}) {
    const std::string text = randomMarkerTable(17 + samples, samples, 1800);
    std::string name = "t";  // appended, not added: g++ 12 warns falsely on the sum here
    name += std::to_string(samples);
    const std::string bin = writeBoth(text, name);
    const std::string textPath = path(name + ".txt.lmar");
    ASSERT_TRUE(isBinaryMarkerFile(bin));
    ASSERT_FALSE(isBinaryMarkerFile(textPath));
    std::vector<Marker2> fromText, fromBinary, threaded, each;
    ASSERT_TRUE(readLocatedMarkers(textPath, fromText));
    ASSERT_TRUE(readLocatedMarkers(bin, fromBinary));
    ASSERT_TRUE(readLocatedMarkers(bin, threaded, 3));
    ASSERT_TRUE(forEachLocatedMarker(bin, [&](Marker2&& m) {
      each.push_back(std::move(m));
      return true;
    }));
    expectSame(fromText, fromBinary);
    expectSame(fromText, threaded);
    expectSame(fromText, each);
    std::vector<std::string> a, b;
    ASSERT_TRUE(readLocatedMarkerSamples(textPath, a));
    ASSERT_TRUE(readLocatedMarkerSamples(bin, b));
    EXPECT_EQ(a, b);
    EXPECT_EQ(MarkerFile(bin).blocks().size(), 6u);  // 512 + 88 markers on each chromosome
  }
}

// A keep that answers for ranges passes over whole blocks and stores what the text
// reader stores; a keep of rows alone works as well.
TEST_F(MarkerFileTest, KeepStoresTheSameRows) {
  const std::string text = randomMarkerTable(5, 65, 3000);
  const std::string bin = writeBoth(text, "k");
  auto row = [](std::string_view chr, int p) {
    return chr == "2" && ((p >= 2000 && p <= 9000) || p == 20000);
  };
  int rangeCalls = 0;
  const MarkerKeep ranged(row, [&](std::string_view chr, int lo, int hi) {
    ++rangeCalls;
    return chr == "2" && !(hi < 2000 || (lo > 9000 && hi < 20000) || lo > 20000);
  });
  const MarkerKeep plain(row);
  std::vector<Marker2> t1, b1, t2, b2;
  ASSERT_TRUE(readLocatedMarkers(path("k.txt.lmar"), t1, 1, nullptr, &ranged));
  ASSERT_TRUE(readLocatedMarkers(bin, b1, 2, nullptr, &ranged));
  ASSERT_TRUE(readLocatedMarkers(path("k.txt.lmar"), t2, 1, nullptr, &plain));
  ASSERT_TRUE(readLocatedMarkers(bin, b2, 1, nullptr, &plain));
  ASSERT_FALSE(t1.empty());
  expectSame(t1, b1);
  expectSame(t1, t2);
  expectSame(t2, b2);
  EXPECT_GT(rangeCalls, 0);
}

// Any changed byte and any truncation is an error naming the file, never a table.
TEST_F(MarkerFileTest, DamagedOrTruncatedFilesAreRefused) {
  const std::string bin = writeBoth(randomMarkerTable(9, 5, 12), "d");
  const std::string good = read("d.lmar");
  ASSERT_EQ(readAll(bin), "");
  for (size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ (1 << (i % 8)));
    const std::string p = write("bad.lmar", bad);
    const std::string err = readAll(p);
    EXPECT_NE(err.find("ERROR: Failed reading input file " + p + " ("), std::string::npos)
        << "byte " << i << ": " << err;
  }
  for (size_t n = 0; n < good.size(); ++n) {
    const std::string p = write("cut.lmar", good.substr(0, n));
    EXPECT_NE(readAll(p).find("ERROR: Failed reading input file " + p), std::string::npos) << n;
  }
  // A changed code byte names its block.
  std::string bad = good;
  bad[good.size() / 2] = static_cast<char>(bad[good.size() / 2] ^ 0x40);
  EXPECT_NE(readAll(write("b.lmar", bad)).find("fails its checksum"), std::string::npos);
}

// Little-endian numbers in place, for the tests that change a table and seal it again.
uint64_t loadNumber(const std::string& s, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = bytes; i-- > 0;) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

void storeNumber(std::string& s, size_t at, int bytes, uint64_t v) {
  for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

uint64_t hashBytes(const std::string& s, size_t at, size_t size) {
  Hash64 h;
  h.update(s.data() + at, size);
  return h.digest();
}

// Writes every block's checksum into the index and the index's own, as the writer would
// have for the changed bytes; returns the offset of the first block.
size_t reseal(std::string& s) {
  const size_t indexOffset = loadNumber(s, s.size() - 32, 8);
  size_t p = indexOffset;
  const uint32_t count = static_cast<uint32_t>(loadNumber(s, p, 4));
  p += 4;
  size_t first = 0;
  for (uint32_t b = 0; b < count; ++b) {
    p += 4 + loadNumber(s, p, 4) + 8 + 4;
    const size_t offset = loadNumber(s, p, 8), size = loadNumber(s, p + 8, 8);
    if (b == 0) first = offset;
    p += 8 + 8 + 8;
    storeNumber(s, p, 8, hashBytes(s, offset, size));
    p += 8;
  }
  storeNumber(s, p, 8, hashBytes(s, indexOffset, p - indexOffset));
  return first;
}

// A field that fails inside a block whose checksum holds is named with its marker; the
// table is never read.
TEST_F(MarkerFileTest, BadFieldsUnderAGoodChecksumAreNamed) {
  const size_t samples = 5;
  writeBoth(randomMarkerTable(9, samples, 12), "f");
  const std::string good = read("f.lmar");
  struct Case {
    const char* what;
    int marker;  // from 1, in block 1
    std::function<void(std::string&, size_t position, size_t kind)> spoil;
  };
  const Case cases[] = {
      {"position outside the block's range", 2,
       [](std::string& s, size_t position, size_t) {
         storeNumber(s, position, 4, loadNumber(s, position, 4) + 1000000);
       }},
      {"unknown kind", 3, [](std::string& s, size_t, size_t kind) { s[kind] = 7; }},
      {"invalid codes", 4,
       [](std::string& s, size_t, size_t kind) {
         // a value above the marker's classes, or a class table that does not ascend
         if (s[kind] < 3) {
           s[kind + 7] = static_cast<char>(s[kind + 7] | 3);
         } else {
           storeNumber(s, kind + 1, 2, loadNumber(s, kind + 3, 2));
         }
       }},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    size_t at = reseal(bad);  // sealing the good bytes changes nothing
    ASSERT_EQ(bad, good);
    for (int m = 1;; ++m) {
      const size_t position = at + 4 + loadNumber(bad, at, 4), kind = position + 8;
      if (m == c.marker) {
        ASSERT_NE(bad[kind], 4) << "a packed marker wanted";
        c.spoil(bad, position, kind);
        break;
      }
      at = kind + 1 + (bad[kind] == 4 ? 2 * samples : 6 + (samples + 3) / 4);
    }
    reseal(bad);
    const std::string p = write("f2.lmar", bad);
    EXPECT_EQ(readAll(p), "ERROR: Failed reading input file " + p +
                              " (damaged binary table: marker " + std::to_string(c.marker) +
                              " of block 1 (chromosome 1, markers 1 to 4): " + c.what + ").");
    clearConsole();
    std::vector<Marker2> markers;
    EXPECT_FALSE(readLocatedMarkers(p, markers));
    EXPECT_NE(console().find(c.what), std::string::npos);
  }
}

// A later version is named, not read.
TEST_F(MarkerFileTest, OtherVersionIsRefused) {
  const std::string bin = writeBoth(randomMarkerTable(3, 4, 5), "v");
  std::string s = read("v.lmar");
  s[8] = 2;
  const std::string p = write("v2.lmar", s);
  EXPECT_EQ(readAll(p), "ERROR: Failed reading input file " + p +
                            " (binary table of version 2; this Tavix reads version 1).");
  clearConsole();
  std::vector<Marker2> markers;
  EXPECT_FALSE(readLocatedMarkers(p, markers));
  EXPECT_EQ(console(), "\nERROR: Failed reading input file " + p +
                           " (binary table of version 2; this Tavix reads version 1).\n");
}

}  // namespace tavix
