#include "model/packedcodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace tavix {

// Random code vectors with ties to 0, negative codes and up to five other codes.
TEST(PackedCodes, RoundTripsRandomCodes) {
  std::mt19937 rng(17);
  for (int trial = 0; trial < 500; ++trial) {
    const size_t n = rng() % 40;
    const int kinds = 1 + static_cast<int>(rng() % 5);
    std::vector<short> pool = {0, 1, 2, 3, 4, 5, -1, 300};
    std::shuffle(pool.begin(), pool.end(), rng);
    std::vector<short> codes(n);
    for (short& c : codes) c = pool[rng() % kinds];
    const PackedCodes p(codes);
    ASSERT_EQ(p.size(), n);
    EXPECT_EQ(p.unpack(), codes);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(p.at(i), codes[i]);
    if (!p.wide()) {
      PackedCodes q;
      ASSERT_TRUE(q.assignPacked(p.bytes(), n, p.table()));
      EXPECT_TRUE(q == p);
    }
  }
}

TEST(PackedCodes, WideOnlyBeyondThreeCodes) {
  EXPECT_FALSE(PackedCodes(std::vector<short>{0, 2, 1, 3, 0, 2}).wide());
  EXPECT_TRUE(PackedCodes(std::vector<short>{1, 2, 3, 4}).wide());
  const PackedCodes p(std::vector<short>{3, 0, -2, 3, 1});
  EXPECT_EQ(p.classes(), 3);
  EXPECT_EQ(p.table()[1], -2);
  EXPECT_EQ(p.table()[3], 3);
}

TEST(PackedCodes, RefusesBytesTheTableDoesNotGive) {
  const short table[4] = {0, 1, 2, 0};
  PackedCodes p;
  const uint8_t three = 3;  // value 3 beyond two classes
  EXPECT_FALSE(p.assignPacked(&three, 1, table));
  const uint8_t pastEnd = 1 << 2;  // sample 1 of a one-sample marker
  EXPECT_FALSE(p.assignPacked(&pastEnd, 1, table));
  const short unsorted[4] = {0, 2, 1, 0};
  const uint8_t ok = 1;
  EXPECT_FALSE(p.assignPacked(&ok, 1, unsorted));
  EXPECT_TRUE(p.assignPacked(&ok, 1, table));
  EXPECT_EQ(p.at(0), 1);
}

// Random bytes against the rule value by value: every value within the classes, none set
// past the last sample.
TEST(PackedCodes, AssignPackedChecksAsValueByValue) {
  std::mt19937 rng(29);
  for (int trial = 0; trial < 4000; ++trial) {
    const size_t n = rng() % 70;
    const int k = static_cast<int>(rng() % 4);
    const short table[4] = {0, static_cast<short>(k >= 1 ? 1 : 0),
                            static_cast<short>(k >= 2 ? 2 : 0), static_cast<short>(k >= 3 ? 3 : 0)};
    std::vector<uint8_t> bytes((n + 3) / 4);
    const int spoil = static_cast<int>(rng() % 3);  // 0: none, 1: a value, 2: padding
    for (size_t i = 0; i < n; ++i)
      bytes[i / 4] = static_cast<uint8_t>(bytes[i / 4] |
                                          ((k ? rng() % (k + 1) : 0) << (2 * (i % 4))));
    if (spoil == 1 && n > 0 && k < 3) {
      const size_t i = rng() % n;
      bytes[i / 4] = static_cast<uint8_t>(bytes[i / 4] |
                                          ((k + 1 + rng() % (3 - k)) << (2 * (i % 4))));
    } else if (spoil == 2 && n % 4 != 0) {
      bytes.back() = static_cast<uint8_t>(bytes.back() |
                                          (1u << (2 * (n % 4) + rng() % (8 - 2 * (n % 4)))));
    }
    bool valid = true;
    for (size_t i = 0; i < 4 * bytes.size(); ++i) {
      const int v = (bytes[i / 4] >> (2 * (i % 4))) & 3;
      valid &= v <= k && (v == 0 || i < n);
    }
    PackedCodes p;
    EXPECT_EQ(p.assignPacked(bytes.data(), n, table), valid) << n << " " << k;
  }
}

}  // namespace tavix

namespace tavix {

// Copies and moves keep the codes, packed and wide; a moved-from value is empty.
TEST(PackedCodes, CopiesAndMoves) {
  for (const std::vector<short>& codes :
       {std::vector<short>{0, 2, 1, 3, 2}, std::vector<short>{1, 2, 3, 4, -1},
        std::vector<short>{}}) {
    PackedCodes a(codes);
    PackedCodes b(a);
    EXPECT_TRUE(b == a);
    EXPECT_EQ(b.unpack(), codes);
    PackedCodes c;
    c = b;
    EXPECT_EQ(c.unpack(), codes);
    PackedCodes d(std::move(c));
    EXPECT_EQ(d.unpack(), codes);
    EXPECT_EQ(c.size(), 0u);
    c = std::move(d);
    EXPECT_EQ(c.unpack(), codes);
    EXPECT_EQ(d.size(), 0u);
    c = c;  // self-assignment keeps the value
    EXPECT_EQ(c.unpack(), codes);
  }
}

}  // namespace tavix

namespace tavix {

// Codes at the edges of the table-driven packing and past them pack alike.
TEST(PackedCodes, CodesAtTheFastRangeEdges) {
  std::mt19937 rng(99);
  const short edges[] = {-33, -32, -31, -1, 1, 2, 30, 31, 32, 33, 0};
  for (int trial = 0; trial < 400; ++trial) {
    const size_t n = rng() % 20;
    std::vector<short> codes(n);
    const int kinds = 1 + static_cast<int>(rng() % 4);
    std::vector<short> pool(edges, edges + 11);
    std::shuffle(pool.begin(), pool.end(), rng);
    for (short& c : codes) c = pool[rng() % kinds];
    const PackedCodes p(codes);
    ASSERT_EQ(p.unpack(), codes) << trial;
    if (!p.wide()) {
      for (int j = 2; j <= p.classes(); ++j) EXPECT_LT(p.table()[j - 1], p.table()[j]);
    }
  }
}

}  // namespace tavix

namespace tavix {

// Codes made on a shared arena equal the codes packed on their own, and they and their
// copies outlive the arena's handle and each other in any order.
TEST(PackedCodes, ArenaCodesOutliveTheirArena) {
  std::mt19937 rng(313);
  for (size_t n : {1u, 3u, 63u, 65u, 255u, 257u}) {
    const size_t size = (n + 3) / 4;
    std::vector<PackedCodes> own, shared, copies;
    {
      const size_t markers = 1 + rng() % 9;
      PackedArena arena(markers * size);
      for (size_t m = 0; m < markers; ++m) {
        std::vector<short> codes(n);
        const short pool[] = {0, 1, 2, 3};
        for (short& c : codes) c = pool[rng() % 4];
        own.emplace_back(codes);
        std::memcpy(arena.data() + m * size, own.back().bytes(), size);
        shared.emplace_back();
        shared.back().assignShared(arena, m * size, n, own.back().table(), own.back().classes());
      }
      copies = shared;
    }
    std::shuffle(shared.begin(), shared.end(), rng);
    shared.resize(shared.size() / 2);  // half of the holders gone
    for (size_t m = 0; m < own.size(); ++m) {
      EXPECT_TRUE(copies[m] == own[m]) << n << " " << m;
      EXPECT_EQ(copies[m].unpack(), own[m].unpack());
    }
  }
}

}  // namespace tavix

namespace tavix {

// Gathered into one arena, every marker keeps its codes, class table and width, whatever
// order the markers and their copies go in; wide and empty ones are left as they are.
TEST(PackedCodes, GatheredCodesKeepTheirValues) {
  std::mt19937 rng(5120);
  for (size_t n : {1, 3, 4, 5, 63, 65, 257}) {
    std::vector<std::vector<short>> want;
    std::vector<PackedCodes> codes;
    for (int m = 0; m < 12; ++m) {
      std::vector<short> c(m == 5 ? 0 : n);
      const int kinds = 1 + static_cast<int>(rng() % 4);
      for (short& v : c) v = static_cast<short>(rng() % kinds) - (m == 3 ? 1 : 0);
      if (m == 7)  // wide from five samples on: four codes besides 0
        for (size_t i = 0; i < n; ++i) c[i] = static_cast<short>(i % 6);
      want.push_back(c);
      codes.emplace_back(c);
    }
    std::vector<PackedCodes*> of;
    for (PackedCodes& c : codes) of.push_back(&c);
    gatherPackedCodes(of.data(), of.size());
    for (size_t m = 0; m < codes.size(); ++m) ASSERT_EQ(codes[m].unpack(), want[m]) << n;
    EXPECT_EQ(codes[7].wide(), n >= 5) << n;
    std::vector<PackedCodes> copies(codes.begin(), codes.begin() + 6);
    std::shuffle(codes.begin(), codes.end(), rng);  // the holders go in another order
    codes.resize(3);
    for (size_t m = 0; m < copies.size(); ++m) ASSERT_EQ(copies[m].unpack(), want[m]) << n;
    EXPECT_EQ(copies[5].size(), 0u);
  }
}

}  // namespace tavix
