/*
 * Checks Hash64 against the promises in its header. Input fed in pieces must give the same digest
 * as input fed whole, and near-identical texts must get distinct digests. Reading a file in blocks
 * must hand out the file in order and stop when asked. Digests must survive the round trip through
 * hex text.
 */
#include "util/hash64.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>

namespace tavix {
namespace {

TEST(Hash64, PiecesGiveTheDigestOfTheWhole) {
  // A fixed seed makes any failing round repeat exactly.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::string text(rng() % 100, '\0');
    for (char& c : text) c = static_cast<char>(rng());
    Hash64 whole;
    whole.update(text);
    Hash64 pieces;
    for (size_t at = 0; at < text.size();) {
      // Piece sizes from 0 to 10 cross the 8-byte word boundary in every way, and empty pieces are
      // included.
      const size_t n = std::min<size_t>(rng() % 11, text.size() - at);
      pieces.update(text.data() + at, n);
      at += n;
    }
    // The text size is printed to identify the failing round.
    ASSERT_EQ(pieces.digest(), whole.digest()) << text.size();
    ASSERT_EQ(pieces.size(), text.size());
  }
}

TEST(Hash64, SeparatesNearTexts) {
  // Trailing zero bytes, one flipped bit anywhere, a dropped last byte: all distinct.
  std::set<uint64_t> seen;
  std::string base = "Gene\tGChr\tMarker\tMChr\tPosition\tLocus\tPval\nG1\t1\tm1\t1\t5\t1\t0.5";
  auto digestOf = [](const std::string& s) {
    Hash64 h;
    h.update(s);
    return h.digest();
  };
  // The empty text, one zero byte and eight zero bytes all mix only zero bytes, so their digests
  // can differ only through length and word count.
  seen.insert(digestOf(""));
  seen.insert(digestOf(std::string(1, '\0')));
  seen.insert(digestOf(std::string(8, '\0')));
  seen.insert(digestOf(base));
  seen.insert(digestOf(base.substr(0, base.size() - 1)));
  // Counts the five digests above; each bit flip adds one, so the set matches expected only when
  // no two digests collide.
  size_t expected = 5;
  for (size_t i = 0; i < base.size(); ++i)
    for (int bit = 0; bit < 8; ++bit) {
      std::string t = base;
      t[i] = static_cast<char>(t[i] ^ (1 << bit));
      seen.insert(digestOf(t));
      ++expected;
    }
  EXPECT_EQ(seen.size(), expected);
}

// The blocks handed out are the file, in order; a stop leaves the rest unread.
TEST(Hash64, FileBlocks) {
  const std::string path = ::testing::TempDir() + "hash64_blocks.txt";
  // 5 << 19 bytes is 2.5 MiB: two full 1 MiB reads and a partial third.
  std::string text(5 << 19, 'x');
  // Letters every seventh byte make a reordered or repeated block change seen.
  for (size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + i % 26);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  Hash64 whole, h;
  whole.update(text);
  std::string seen;
  int blocks = 0;
  auto keep = [&](std::string_view b) {
    seen.append(b);
    // Returns false only at the hundredth block, far more than the file has, so this run ends with
    // kDone.
    return ++blocks < 100;
  };
  EXPECT_EQ(hashFileBlocks(path, h, keep), FileRead::kDone);
  EXPECT_GT(blocks, 1);
  EXPECT_EQ(seen, text);
  EXPECT_EQ(h.digest(), whole.digest());
  Hash64 stopped;
  blocks = 0;
  // The callback returns false on the second block, so reading stops there.
  EXPECT_EQ(hashFileBlocks(path, stopped, [&](std::string_view) { return ++blocks < 2; }),
            FileRead::kStopped);
  EXPECT_EQ(blocks, 2);
  // stopped holds the two 1 MiB blocks read before the stop, less than the 2.5 MiB file.
  EXPECT_LT(stopped.size(), text.size());
  std::remove(path.c_str());
  Hash64 none;
  // The file was just removed, so opening fails and none stays empty.
  EXPECT_EQ(hashFileBlocks(path, none, nullptr), FileRead::kCannotOpen);
  EXPECT_EQ(none.size(), 0u);
}

TEST(Hash64, FileDigestAndHexRoundTrip) {
  const std::string path = ::testing::TempDir() + "hash64_file.txt";
  const std::string text(3 << 19, 'x');  // more than one read block
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  uint64_t d = 0, size = 0;
  ASSERT_TRUE(hashFile(path, d, size));
  Hash64 h;
  h.update(text);
  EXPECT_EQ(d, h.digest());
  EXPECT_EQ(size, text.size());
  std::remove(path.c_str());
  EXPECT_FALSE(hashFile(path, d, size));

  uint64_t v = 0;
  for (uint64_t x : {0ull, 1ull, 0xFEDCBA9876543210ull, ~0ull}) {
    ASSERT_TRUE(parseHex64(hex64(x), v));
    EXPECT_EQ(v, x);
  }
  EXPECT_EQ(hex64(0xab), "00000000000000ab");
  for (const char* bad : {"", "123", "0123456789abcdeg", "0123456789abcdef0", " 123456789abcdef"})
    EXPECT_FALSE(parseHex64(bad, v)) << bad;
}

}  // namespace
}  // namespace tavix
