#include "stats/kwmatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "stats/kwfast.h"
#include "stats/statfun.h"

namespace tavix {

namespace {

struct Table {
  size_t n = 0;
  std::vector<std::vector<double>> genes;
  std::vector<std::vector<short>> markers;
};

// A table's genes and markers prepared for the product.
struct Blocks {
  KwRankBlock genes;
  KwMarkerBlock markers;
  explicit Blocks(const Table& t) {
    std::vector<const double*> gv;
    for (const auto& g : t.genes) gv.push_back(g.data());
    std::vector<const short*> mv;
    for (const auto& m : t.markers) mv.push_back(m.data());
    genes.assign(gv.data(), gv.size(), t.n);
    markers.assign(mv.data(), mv.size(), t.n);
  }
};

// Genes: coarse and fine values (ties), constant genes, a few with NaN. Markers: 1, 2,
// 3 and more classes, none, few or many missing calls, now and then a code the matrix
// path leaves to the linear one.
Table randomTable(std::mt19937& rng, size_t n, int genes, int markers) {
  Table t;
  t.n = n;
  std::normal_distribution<double> gauss(0, 1);
  for (int g = 0; g < genes; ++g) {
    std::vector<double> v(n);
    const int style = static_cast<int>(rng() % 6);
    for (size_t i = 0; i < n; ++i) {
      const double x = gauss(rng);
      v[i] = style == 0   ? std::round(x * 100) / 100
             : style == 1 ? std::round(x * 2)
             : style == 2 ? 3.5
             : style == 3 ? static_cast<double>(i / 2)  // every run of length two
                          : x;
    }
    if (style == 5 && n > 0) v[rng() % n] = NAN;
    t.genes.push_back(std::move(v));
  }
  for (int m = 0; m < markers; ++m) {
    std::vector<short> c(n);
    const int classes = 1 + static_cast<int>(rng() % 5);
    const int missStyle = static_cast<int>(rng() % 4);
    const double missRate = missStyle == 0   ? 0
                            : missStyle == 1 ? 0.005
                            : missStyle == 2 ? 0.05
                                             : 0.5;
    std::uniform_real_distribution<double> u(0, 1);
    for (size_t i = 0; i < n; ++i) {
      c[i] = static_cast<short>(1 + rng() % classes);
      if (u(rng) < missRate) c[i] = 0;
    }
    if (rng() % 10 == 0 && n > 0) c[rng() % n] = static_cast<short>(rng() % 2 ? 7 : -1);
    t.markers.push_back(std::move(c));
  }
  return t;
}

// Every usable pair of the matrix path against kwTestRanked, p-values compared bit for bit.
void expectMatchesLinear(const Table& t, const char* what) {
  const Blocks b(t);
  const KwRankBlock& genes = b.genes;
  const KwMarkerBlock& markers = b.markers;
  std::vector<double> H(genes.size() * markers.size(), -7);
  KwMatrix kernel;
  kernel.statistics(markers, genes, H.data());
  KwRankedGene ranked;
  size_t checked = 0;
  for (size_t g = 0; g < genes.size(); ++g) {
    kwRankGene(t.genes[g], ranked);
    for (size_t m = 0; m < markers.size(); ++m) {
      const double h = H[g * markers.size() + m];
      if (!markers.usable(m) || !genes.usable(g)) {
        EXPECT_EQ(h, -7) << "untouched";
        continue;
      }
      const double want = kwTestRanked(ranked, t.markers[m], false);
      const double got = std::isnan(h) ? -1 : chisqCDF(h, markers.degrees(m));
      ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0)
          << what << " n " << t.n << " gene " << g << " marker " << m << ": " << want << " vs "
          << got;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0u) << what;
}

}  // namespace

TEST(KwMatrix, BitIdenticalToLinearOnRandomTables) {
  std::mt19937 rng(77031);
  for (size_t n : {1, 2, 3, 7, 63, 64, 65, 200, 500}) {
    const Table t = randomTable(rng, n, 23, 41);
    expectMatchesLinear(t, "random");
  }
}

TEST(KwMatrix, ExactAtTheSinglePrecisionBound) {
  // Runs of two equal values make every twice-rank odd, so a rounded partial sum would
  // show; class 1 (a product row) holds the top ranks, so its sum nears n(n + 1).
  for (size_t n : {kKwFloatExactSamples, kKwFloatExactSamples + 1}) {
    Table t;
    t.n = n;
    std::vector<double> pairs(n), reversed(n);
    for (size_t i = 0; i < n; ++i) {
      pairs[i] = static_cast<double>(i / 2);
      reversed[i] = static_cast<double>((n - 1 - i) / 2);
    }
    t.genes = {pairs, reversed};
    std::vector<short> top(n, 1), topMissing(n, 1), three(n, 1);
    for (size_t i = 0; i < 5; ++i) top[i] = 2;
    topMissing = top;
    topMissing[n / 3] = 0;
    topMissing[n - 1] = 0;  // a missing sample inside a tie run
    for (size_t i = 0; i < n / 10; ++i) three[i] = 3;
    three[1] = 2;
    three[2] = 0;
    t.markers = {top, topMissing, three};
    expectMatchesLinear(t, "edge");
  }
}

TEST(KwMatrix, UnusableSidesAreLeftAlone) {
  const size_t n = 6;
  Table t;
  t.n = n;
  t.genes = {{1, 2, 3, 4, 5, 6}, {1, NAN, 3, 4, 5, 6}};
  t.markers = {{1, 1, 2, 2, 3, 3}, {1, 1, 9, 2, 3, 3}, {1, 1, 1, 0, 0, 1}};
  std::vector<const double*> gv{t.genes[0].data(), t.genes[1].data()};
  std::vector<const short*> mv{t.markers[0].data(), t.markers[1].data(), t.markers[2].data()};
  KwRankBlock genes;
  genes.assign(gv.data(), 2, n);
  KwMarkerBlock markers;
  markers.assign(mv.data(), 3, n);
  EXPECT_TRUE(genes.usable(0));
  EXPECT_FALSE(genes.usable(1));
  EXPECT_TRUE(markers.usable(0));
  EXPECT_FALSE(markers.usable(1));
  EXPECT_EQ(markers.degrees(2), 0);
  EXPECT_EQ(markers.missing(2), 2u);
  std::vector<double> H(6, -7);
  KwMatrix kernel;
  kernel.statistics(markers, genes, H.data());
  // H[gene * 3 + marker]
  EXPECT_NEAR(H[0], 4.571429, 1e-6);  // the worked example with two degrees of freedom
  EXPECT_EQ(H[1], -7);
  EXPECT_TRUE(std::isnan(H[2])) << "one class: the test fails";
  for (int i = 3; i < 6; ++i) EXPECT_EQ(H[i], -7);
}

namespace {

// The statistics of every pair, with or without a skip table.
std::vector<double> allStatistics(KwMatrix& kernel, const KwMarkerBlock& markers,
                                  const KwRankBlock& genes, const double* skipBelow) {
  std::vector<double> H(markers.size() * genes.size(), -7);
  kernel.statistics(markers, genes, H.data(), skipBelow);
  return H;
}

}  // namespace

namespace {

// Every pair of t computed bit for bit or skipped with its exact statistic strictly below
// the line of its degrees of freedom, for lines at the data's own statistics (and one
// step either side of them), so that pairs sit right at the line; with everyPair, also a
// line at each pair's own statistic.
void expectSkipsOnlyBelow(const Table& t, bool everyPair, size_t& skipped, size_t& near) {
  const size_t n = t.n;
  const Blocks b(t);
  const KwRankBlock& genes = b.genes;
  const KwMarkerBlock& markers = b.markers;
  KwMatrix kernel;  // shared by every call: scratch state must not leak between them
  const std::vector<double> exact = allStatistics(kernel, markers, genes, nullptr);
  std::vector<double> byDf[kKwMaxCode];
  for (size_t k = 0; k < exact.size(); ++k) {
    const int df = markers.degrees(k % markers.size());
    if (std::isfinite(exact[k]) && df >= 1) byDf[df].push_back(exact[k]);
  }
  for (auto& h : byDf) std::sort(h.begin(), h.end());
  for (double q : {0.0, 0.3, 0.6, 0.9, 0.97, 1.0}) {
    for (int nudge = -1; nudge <= 1; ++nudge) {
      kernel.usePlainBound(nudge == 0);  // the vector bound and the plain one
      double below[kKwMaxCode];
      below[0] = 5;
      for (int df = 1; df < kKwMaxCode; ++df) {
        const std::vector<double>& h = byDf[df];
        double line = h.empty() ? 3.0
                                : h[static_cast<size_t>(q * static_cast<double>(h.size() - 1))];
        if (nudge != 0) line = std::nextafter(line, nudge * HUGE_VAL);
        below[df] = line;
      }
      const std::vector<double> got = allStatistics(kernel, markers, genes, below);
      for (size_t k = 0; k < got.size(); ++k) {
        const size_t m = k % markers.size();
        const int df = markers.degrees(m);
        if (std::memcmp(&got[k], &exact[k], sizeof(double)) == 0) {
          near += df >= 1 && got[k] >= below[df] && got[k] < below[df] * 1.01;
          continue;
        }
        ASSERT_GE(df, 1) << "n " << n << " pair " << k << " skipped without degrees of freedom";
        ASSERT_TRUE(std::isinf(got[k]) && got[k] < 0)
            << "n " << n << " pair " << k << ": " << got[k] << " vs " << exact[k];
        ASSERT_LT(exact[k], below[df]) << "n " << n << " pair " << k;
        ++skipped;
      }
    }
  }
  // Lines at zero or below skip nothing: a statistic may round to just below zero.
  double none[kKwMaxCode] = {0, 0, -1, -HUGE_VAL, 0};
  const std::vector<double> got = allStatistics(kernel, markers, genes, none);
  ASSERT_EQ(std::memcmp(got.data(), exact.data(), got.size() * sizeof(double)), 0) << n;
  if (!everyPair) return;
  // A line at each pair's own statistic: that pair must be computed, however close the
  // edges of its box.
  for (size_t k = 0; k < exact.size(); ++k) {
    if (!(exact[k] > 0) || !std::isfinite(exact[k])) continue;
    double line[kKwMaxCode];
    for (double& x : line) x = exact[k];
    const std::vector<double> at = allStatistics(kernel, markers, genes, line);
    ASSERT_EQ(at[k], exact[k]) << "n " << n << " pair " << k << " skipped at its own statistic";
  }
}

// Genes ranked by sample index in runs of equal values and markers whose classes are
// ranges of samples with missing calls inside the runs: the sums sit at the edges of
// their boxes, where a box too narrow shows.
Table alignedTable(size_t n) {
  Table t;
  t.n = n;
  for (size_t run : {1, 2, 7, 25, 60}) {
    std::vector<double> up(n), down(n);
    for (size_t i = 0; i < n; ++i) {
      up[i] = static_cast<double>(i / run);
      down[i] = -up[i];
    }
    t.genes.push_back(up);
    t.genes.push_back(down);
  }
  for (int classes = 2; classes <= 4; ++classes) {
    for (size_t step : {3, 11, 40}) {
      for (int where = 0; where < 3; ++where) {
        std::vector<short> c(n);
        for (size_t i = 0; i < n; ++i) c[i] = static_cast<short>(1 + i * classes / n);
        for (size_t i = 0; i < n; i += step) {
          const size_t at = where == 0 ? i : where == 1 ? n - 1 - i / 4 : i / 4;
          c[at] = 0;
        }
        t.markers.push_back(c);
      }
    }
  }
  return t;
}

}  // namespace

TEST(KwMatrix, SkipsOnlyPairsCertainlyBelowTheLine) {
  std::mt19937 rng(51207);
  size_t skipped = 0, near = 0;
  for (size_t n : {4, 9, 40, 64, 200, 500}) {
    const Table t = randomTable(rng, n, 19, 61);
    expectSkipsOnlyBelow(t, n <= 64, skipped, near);
  }
  for (size_t n : {30, 200}) expectSkipsOnlyBelow(alignedTable(n), true, skipped, near);
  EXPECT_GT(skipped, 10000u);
  EXPECT_GT(near, 0u) << "no statistic computed just above a line";
}

TEST(KwMatrix, SkipsMostPairsOfNullDataUnderAStrictLine) {
  // 500 samples, rounded values, markers of three classes with 0 to 15 missing calls:
  // at the 1e-5 line of two degrees of freedom (H 23.03) nearly every pair is skipped.
  std::mt19937 rng(8093);
  std::normal_distribution<double> gauss(0, 1);
  std::uniform_real_distribution<double> u(0, 1);
  const size_t n = 500;
  Table t;
  t.n = n;
  for (int g = 0; g < 40; ++g) {
    std::vector<double> v(n);
    for (double& x : v) x = std::round(gauss(rng) * 100) / 100;
    t.genes.push_back(v);
  }
  for (int m = 0; m < 200; ++m) {
    std::vector<short> c(n);
    const double missing = m % 10 == 0 ? 0.03 : 0.005;
    for (short& x : c) x = static_cast<short>(u(rng) < missing ? 0 : 1 + rng() % 3);
    t.markers.push_back(c);
  }
  const Blocks b(t);
  const KwRankBlock& genes = b.genes;
  const KwMarkerBlock& markers = b.markers;
  KwMatrix kernel;
  const double below[kKwMaxCode] = {0, 19.51, 23.03, 25.9, 28.47};
  const std::vector<double> got = allStatistics(kernel, markers, genes, below);
  const std::vector<double> exact = allStatistics(kernel, markers, genes, nullptr);
  size_t skipped = 0;
  for (size_t k = 0; k < got.size(); ++k) {
    if (std::isinf(got[k])) {
      ++skipped;
      EXPECT_LT(exact[k], 23.03);
    } else {
      EXPECT_EQ(got[k], exact[k]);
    }
  }
  EXPECT_GT(skipped, got.size() * 8 / 10);
}

namespace {

// largestStatistics against statistics on the blocks: per vector and degrees of freedom
// the largest statistic, once at or above from, is kept bit for bit; every other pair is
// exact or -infinity, and -infinity only at or below that largest statistic. Below from,
// and for failed tests, nothing is skipped.
void expectLargestKept(const KwMarkerBlock& markers, const KwRankBlock& genes, double from,
                       size_t& skipped, const char* what) {
  const size_t M = markers.size(), G = genes.size();
  KwMatrix kernel;
  const std::vector<double> exact = allStatistics(kernel, markers, genes, nullptr);
  std::vector<double> got(M * G, -7);
  kernel.largestStatistics(markers, genes, got.data(), from);
  for (size_t v = 0; v < G; ++v) {
    double largest[kKwMaxCode], kept[kKwMaxCode];
    std::fill(largest, largest + kKwMaxCode, -HUGE_VAL);
    std::fill(kept, kept + kKwMaxCode, -HUGE_VAL);
    for (size_t m = 0; m < M; ++m) {
      const double h = exact[v * M + m];
      if (markers.usable(m) && markers.degrees(m) >= 1 && h == h)
        largest[markers.degrees(m)] = std::max(largest[markers.degrees(m)], h);
    }
    for (size_t m = 0; m < M; ++m) {
      const double want = exact[v * M + m], have = got[v * M + m];
      const int df = markers.usable(m) ? markers.degrees(m) : 0;
      if (std::memcmp(&want, &have, sizeof want) == 0) {
        if (df >= 1 && have == have) kept[df] = std::max(kept[df], have);
        continue;
      }
      ASSERT_TRUE(df >= 1 && std::isinf(have) && have < 0)
          << what << " n " << genes.samples() << " from " << from << " vector " << v << " marker "
          << m << ": " << have << " vs " << want;
      ASSERT_FALSE(std::isnan(want)) << what << ": a failed test skipped";
      ASSERT_GE(largest[df], from) << what << " vector " << v << " marker " << m;
      ASSERT_LE(want, largest[df]) << what << " vector " << v << " marker " << m;
      ++skipped;
    }
    for (int df = 1; df < kKwMaxCode; ++df)
      ASSERT_EQ(kept[df], largest[df]) << what << " vector " << v << " df " << df;
  }
}

// Permutations of one gene's values, as the per-gene permutations rank them.
void permutationBlock(std::mt19937& rng, const std::vector<double>& values, size_t count,
                      KwRankBlock& out) {
  const size_t n = values.size();
  std::vector<uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return values[a] < values[b]; });
  std::vector<uint32_t> runTo(n);
  for (size_t p = n; p-- > 0;)
    runTo[p] = p + 1 < n && values[order[p + 1]] == values[order[p]] ? runTo[p + 1]
                                                                     : static_cast<uint32_t>(p + 1);
  std::vector<std::vector<uint32_t>> orders(count, order);
  std::vector<const uint32_t*> of;
  for (auto& o : orders) {
    std::shuffle(o.begin(), o.end(), rng);
    of.push_back(o.data());
  }
  out.assignOrders(of.data(), runTo.data(), count, n);
}

}  // namespace

TEST(KwMatrix, LargestStatisticsKeepEveryLargest) {
  std::mt19937 rng(60413);
  size_t skipped = 0;
  // Random tables: ties, constant genes, 1 to 5 classes, none to many missing calls.
  for (size_t n : {2, 5, 9, 40, 64, 65, 200, 301}) {
    const Table t = randomTable(rng, n, 17, 57);
    const Blocks b(t);
    const KwRankBlock& genes = b.genes;
    const KwMarkerBlock& markers = b.markers;
    for (double from : {1.0, 0.25, 4.0, 0.0, -1.0})
      expectLargestKept(markers, genes, from, skipped, "random");
    // Permutations of one gene against markers in linkage: copies of one marker with a
    // few calls changed or removed, so that many statistics sit close to the largest.
    for (size_t g = 0; g < t.genes.size(); g += 4) {
      if (!genes.usable(g)) continue;
      KwRankBlock perms;
      permutationBlock(rng, t.genes[g], 24, perms);
      std::vector<std::vector<short>> linked;
      for (size_t k = 0; k < 40; ++k) {
        std::vector<short> c = t.markers[(g + k / 8) % t.markers.size()];
        for (short& x : c) {
          if (x < 0 || x > kKwMaxCode) x = 1;
          const uint32_t r = rng() % 100;
          if (r < k % 8) x = 0;
          else if (r < 2 * (k % 8)) x = static_cast<short>(1 + rng() % 3);
        }
        linked.push_back(c);
      }
      std::vector<const short*> lv;
      for (const auto& c : linked) lv.push_back(c.data());
      KwMarkerBlock near;
      near.assign(lv.data(), lv.size(), n);
      expectLargestKept(near, perms, 1.0, skipped, "linked");
      expectLargestKept(markers, perms, 1.0, skipped, "permuted");
    }
  }
  EXPECT_GT(skipped, 20000u);
}

}  // namespace tavix

namespace tavix {

// The integer product (vector instructions where the processor has them, and its plain
// loops) and the coarse screen (both ways) against BLAS: every statistic, skipped pair and
// largest statistic bit for bit, on tables with ties, missing calls, codes the matrix path
// leaves aside and NaN values; under fixed lines and under lines among the data's own
// statistics, where many pairs sit near the edge of their boxes.
TEST(KwMatrix, ProductPathsAgreeBitForBit) {
  std::mt19937 rng(27027);
  const double below[kKwMaxCode] = {0, 3.84, 5.99, 7.81, 9.49};
  std::vector<size_t> counts = {1, 2, 3, 63, 64, 65, 255, 257, 500, 511, 512, 600, 2047, 4097};
  for (int k = 0; k < 6; ++k) counts.push_back(1 + rng() % 600);
  for (size_t n : counts) {
    const bool large = n > 600;
    const Table t = randomTable(rng, n, large ? 9 : 21, large ? 11 : 45);
    const Blocks b(t);
    const size_t size = b.genes.size() * b.markers.size();
    std::vector<double> want[5];
    const KwProductPath paths[] = {KwProductPath::kBlas, KwProductPath::kAuto,
                                   KwProductPath::kPlainInteger, KwProductPath::kInteger,
                                   KwProductPath::kPlainCoarse};
    double near[2][kKwMaxCode] = {};
    for (int run = 0; run < 5; ++run) {
      std::vector<double> got;
      for (const KwProductPath path : paths) {
        KwMatrix kernel;
        kernel.useProduct(path);
        kernel.usePlainBound(run == 4);
        std::vector<double> H(size, -7);
        if (run == 0) kernel.statistics(b.markers, b.genes, H.data());
        if (run == 1) kernel.statistics(b.markers, b.genes, H.data(), below);
        if (run == 2) kernel.largestStatistics(b.markers, b.genes, H.data(), 2.0);
        if (run >= 3) kernel.statistics(b.markers, b.genes, H.data(), near[run - 3]);
        if (path == KwProductPath::kBlas) {
          want[run] = H;
          continue;
        }
        ASSERT_EQ(std::memcmp(H.data(), want[run].data(), size * sizeof(double)), 0)
            << "n " << n << " run " << run << " path " << static_cast<int>(path);
      }
      if (run == 0) {
        // Lines at the median and at the 95th percentile of each degrees of freedom.
        std::vector<double> byDf[kKwMaxCode];
        for (size_t k = 0; k < size; ++k) {
          const size_t m = k % b.markers.size();
          if (b.markers.usable(m) && std::isfinite(want[0][k]) && b.markers.degrees(m) >= 1)
            byDf[b.markers.degrees(m)].push_back(want[0][k]);
        }
        for (int df = 1; df < kKwMaxCode; ++df) {
          std::vector<double>& h = byDf[df];
          std::sort(h.begin(), h.end());
          near[0][df] = h.empty() ? 1.0 : h[h.size() / 2];
          near[1][df] = h.empty() ? 1.0 : h[h.size() * 95 / 100];
        }
      }
    }
  }
}

}  // namespace tavix

namespace tavix {

// One kernel over many calls, as the threshold scan runs it: markers of few missing calls
// (where the screen keeps many pairs for the exact bound and a block may leave it for the
// 16-bit product) and of many, two blocks of genes in turn against each; every call equal
// bit for bit to BLAS, whichever product the kernel chose.
TEST(KwMatrix, RepeatedCallsAgreeWhicheverProduct) {
  std::mt19937 rng(27043);
  std::normal_distribution<double> gauss(0, 1);
  const double below[kKwMaxCode] = {0, 3.84, 5.99, 7.81, 9.49};
  for (size_t n : {65, 300, 500}) {
    for (double missing : {0.0, 0.005, 0.03, 0.1}) {
      Table t;
      t.n = n;
      for (int g = 0; g < 24; ++g) {
        std::vector<double> v(n);
        for (double& x : v) x = std::round(gauss(rng) * 50) / 50;
        t.genes.push_back(v);
      }
      for (int m = 0; m < 200; ++m) {
        const double maf = 0.05 + 0.45 * static_cast<double>(rng() % 1000) / 1000;
        std::vector<short> c(n);
        for (short& x : c) {
          const int dose = (rng() % 1000 < maf * 1000) + (rng() % 1000 < maf * 1000);
          x = static_cast<short>(rng() % 1000 < missing * 1000 ? 0 : 1 + dose);
        }
        t.markers.push_back(c);
      }
      Table half = t;
      half.genes.resize(12);
      const Blocks a(t), b(half);
      KwMatrix shared, blas;
      blas.useProduct(KwProductPath::kBlas);
      for (int call = 0; call < 6; ++call) {
        const KwRankBlock& genes = call % 2 ? b.genes : a.genes;  // against one marker block
        const size_t size = genes.size() * a.markers.size();
        std::vector<double> want(size, -7), got(size, -7);
        blas.statistics(a.markers, genes, want.data(), below);
        shared.statistics(a.markers, genes, got.data(), below);
        ASSERT_EQ(std::memcmp(got.data(), want.data(), size * sizeof(double)), 0)
            << "n " << n << " missing " << missing << " call " << call;
      }
    }
  }
}

}  // namespace tavix
