#include "stats/kwmatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "stats/kwfast.h"
#include "stats/statfun.h"

namespace {

struct Table {
  size_t n = 0;
  std::vector<std::vector<double>> genes;
  std::vector<std::vector<short>> markers;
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
      v[i] = style == 0 ? std::round(x * 100) / 100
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
    const double missRate = missStyle == 0 ? 0 : missStyle == 1 ? 0.005 : missStyle == 2 ? 0.05 : 0.5;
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
  std::vector<const double*> gv;
  for (const auto& g : t.genes) gv.push_back(g.data());
  std::vector<const short*> mv;
  for (const auto& m : t.markers) mv.push_back(m.data());
  KwRankBlock genes;
  genes.assign(gv.data(), gv.size(), t.n);
  KwMarkerBlock markers;
  markers.assign(mv.data(), mv.size(), t.n);
  std::vector<double> H(gv.size() * mv.size(), -7);
  KwMatrix kernel;
  kernel.statistics(markers, genes, H.data());
  KwRankedGene ranked;
  size_t checked = 0;
  for (size_t g = 0; g < gv.size(); ++g) {
    kwRankGene(t.genes[g], ranked);
    for (size_t m = 0; m < mv.size(); ++m) {
      const double h = H[g * mv.size() + m];
      if (!markers.usable(m) || !genes.usable(g)) {
        EXPECT_EQ(h, -7) << "untouched";
        continue;
      }
      const double want = kwTestRanked(ranked, t.markers[m], false);
      const double got = std::isnan(h) ? -1 : chisqCDF(h, markers.degrees(m));
      ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0)
          << what << " n " << t.n << " gene " << g << " marker " << m << ": " << want << " vs " << got;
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
