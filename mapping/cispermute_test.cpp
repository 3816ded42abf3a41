/*
 * Tests GenePermuter against reference computations that are built apart from it. Each test makes
 * random genes (sample values, Marker2 genotype codes and candidate indices) and ranks the values
 * once with kwRankGene. It then takes nominal Kruskal-Wallis p-values per candidate and calls run
 * with a gene index and PermutationSettings. After each run, minima() is read and compared with
 * values worked out independently: a replay of the gene's shuffles, uniformity of null p-values,
 * the prefix left by adaptive stopping, the case of no computable test, and bit-exact agreement
 * between the matrix and plain paths.
 */
#include "mapping/cispermute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>

#include "stats/kwfun.h"

namespace tavix {

namespace {

// One gene: its values per sample, its markers, and candidate indices into markers, which run and
// nominalP read in this order.
struct GeneCase {
  std::vector<double> values;
  std::vector<Marker2> markers;
  std::vector<uint32_t> candidates;
};

// n samples, `markers` random markers (missing calls, two or three classes, now and then
// a code beyond the fast slots), values with ties; effect > 0 ties the values to marker 0.
GeneCase makeGene(std::mt19937_64& rng, int n, int markers, double effect, bool ties,
                  bool oddCodes = false) {
  GeneCase c;
  std::normal_distribution<double> gauss;
  for (int m = 0; m < markers; ++m) {
    std::vector<short> codes(n);
    // When oddCodes is set, about one marker in five gets code 300 in place of class 3.
    const bool odd = oddCodes && rng() % 5 == 0;
    for (short& x : codes) {
      // About one call in forty is missing (code 0); the others are classes 1 to 3.
      x = static_cast<short>(rng() % 40 == 0 ? 0 : 1 + rng() % 3);
      if (odd && x == 3) x = 300;
    }
    std::string id = "m";
    id += std::to_string(m);
    c.markers.emplace_back(codes, id, "1", 1000 + m, m);
    c.candidates.push_back(static_cast<uint32_t>(m));
  }
  for (int i = 0; i < n; ++i) {
    // Only marker 0 shifts the values, by effect times its code, so a missing call adds nothing;
    // with effect 0 the values are pure noise.
    double v = gauss(rng) + effect * c.markers[0].returnGenotypes()[i];
    // Rounding to the nearest half makes ties, e.g. 1.26 becomes 2.52, then 3, then 1.5.
    if (ties) v = std::round(v * 2) / 2;
    c.values.push_back(v);
  }
  return c;
}

// One p-value per candidate, in candidate order, all from the same ranking that run will permute.
std::vector<double> nominalP(const GeneCase& c, const KwRankedGene& ranked) {
  std::vector<double> p;
  for (uint32_t i : c.candidates)
    p.push_back(kwTestRanked(ranked, c.markers[i].returnGenotypes(), false));
  return p;
}

// Ranks once and hands that ranking to both the nominal tests and run, so observed and permuted
// statistics share the same ranks.
GenePermutation permute(const GeneCase& c, GenePermuter& permuter, uint64_t geneIndex,
                        const PermutationSettings& s) {
  KwRankedGene ranked;
  kwRankGene(c.values, ranked);
  return permuter.run(ranked, c.candidates, nominalP(c, ranked), c.markers, geneIndex, s);
}

// One-sample Kolmogorov-Smirnov distance from the uniform distribution on [0, 1].
double ksUniform(std::vector<double> x) {
  std::sort(x.begin(), x.end());
  double d = 0;
  const double n = static_cast<double>(x.size());
  // At sorted x[i], the empirical distribution jumps from i/n to (i+1)/n; the distance is the
  // larger gap on either side, e.g. x = {0.5} gives max(1 - 0.5, 0.5 - 0) = 0.5.
  for (size_t i = 0; i < x.size(); ++i) d = std::max({d, (i + 1) / n - x[i], x[i] - i / n});
  return d;
}

}  // namespace

TEST(CisPermute, MinimaEqualThePlainTestOfTheShuffledValues) {
  // The permuted ranking, never re-sorted, against the quadratic test of the permuted
  // values: the same stream gives the same shuffles of the sorted order.
  std::mt19937_64 rng(5);
  GenePermuter permuter;
  // 25 permutations from seed 77; with 0 in the last field the run is expected to use all 25, as
  // asserted below.
  PermutationSettings s{25, 77, 0};
  for (int g = 0; g < 30; ++g) {
    const GeneCase c = makeGene(rng, 5 + static_cast<int>(rng() % 60), 1 + g % 6, 0, g % 2 == 0,
                                true);
    const GenePermutation r = permute(c, permuter, g, s);
    ASSERT_EQ(r.permutations, 25);
    KwRankedGene ranked;
    kwRankGene(c.values, ranked);
    // A copy of the sorted order, which the replay shuffles in place.
    std::vector<uint32_t> order = ranked.order;
    std::vector<double> sorted(c.values.size()), v(c.values.size());
    // sorted[i] is the value at rank position i.
    for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = c.values[order[i]];
    // Same seed and gene index as the run, so this stream must yield the run's shuffles.
    Xoshiro256ss stream = geneStream(77, g);
    for (int b = 0; b < 25; ++b) {
      // Each shuffle starts from the previous one, never from the sorted order, just as run does.
      fisherYates(order.data(), order.size(), stream);
      // The value at rank position i moves to sample order[i], giving the permuted values.
      for (size_t i = 0; i < order.size(); ++i) v[order[i]] = sorted[i];
      double want = 1;
      for (const Marker2& m : c.markers) {
        const double p = kruskalwallis(v, m.returnGenotypes(), false);
        // A negative p marks a test that cannot be computed; it is skipped, and want stays 1 if no
        // marker gives a test.
        if (p >= 0) want = std::min(want, p);
      }
      // Exact equality: the ranked path must agree to the last bit with the plain test.
      ASSERT_EQ(permuter.minima()[b], want) << "gene " << g << " permutation " << b;
    }
  }
}

// Six hundred null genes with 1 to 8 markers and 200 permutations each; every third gene has tied
// values.
TEST(CisPermute, NullGenesGiveUniformPvaluesAndPlantedOnesTheSmallest) {
  std::mt19937_64 rng(99);
  GenePermuter permuter;
  const PermutationSettings s{200, 1, 0};
  std::vector<double> empirical, gene;
  for (int g = 0; g < 600; ++g) {
    const GeneCase c = makeGene(rng, 60, 1 + g % 8, 0, g % 3 == 0);
    const GenePermutation r = permute(c, permuter, g, s);
    ASSERT_EQ(r.permutations, 200);
    empirical.push_back(r.empirical);
    gene.push_back(r.gene);
  }
  // Kolmogorov-Smirnov at 1 %: 1.628 / sqrt(n).
  const double critical = 1.628 / std::sqrt(600.0);
  EXPECT_LT(ksUniform(empirical), critical);
  EXPECT_LT(ksUniform(gene), critical);

  // Marker 0 with effect 2.0 over 80 samples: no permutation minimum reaches the nominal p, so
  // hits is 0 and the empirical p-value is (1 + 0) / (1 + 200).
  for (int g = 0; g < 5; ++g) {
    const GeneCase c = makeGene(rng, 80, 6, 2.0, false);
    const GenePermutation r = permute(c, permuter, g, s);
    EXPECT_EQ(r.hits, 0);
    EXPECT_DOUBLE_EQ(r.empirical, 1.0 / 201);
    EXPECT_LT(r.gene, 1e-6);
    // best indexes candidates; here it must lead back to marker 0.
    EXPECT_EQ(c.candidates[r.best], 0u);
  }
}

TEST(CisPermute, AdaptiveStopIsAPrefixOfTheFullRun) {
  std::mt19937_64 rng(3);
  GenePermuter full, adaptive;
  for (int g = 0; g < 40; ++g) {
    const GeneCase c = makeGene(rng, 40, 4, g % 4 == 0 ? 0.4 : 0, false);
    // Both runs use seed 9 and gene index g, so they draw the same shuffles; only the stop count
    // (0 or 10) differs.
    const GenePermutation all = permute(c, full, g, {300, 9, 0});
    const GenePermutation some = permute(c, adaptive, g, {300, 9, 10});
    // Stopped exactly at the tenth minimum at or below Pval, or ran to the end.
    long long hits = 0, stop = 300;
    for (long long b = 0; b < 300 && stop == 300; ++b)
      if ((hits += full.minima()[b] <= all.pval) == 10) stop = b + 1;
    ASSERT_EQ(some.permutations, stop) << g;
    // The adaptive minima must equal the first minima of the full run.
    ASSERT_TRUE(
        std::equal(adaptive.minima().begin(), adaptive.minima().end(), full.minima().begin()));
    // E.g. 10 hits over 42 permutations give 11 / 43.
    EXPECT_DOUBLE_EQ(some.empirical, (1.0 + some.hits) / (1.0 + some.permutations));
    // Below kMinPermutationsForBeta the gene p-value falls back to the empirical one.
    if (some.permutations < kMinPermutationsForBeta) { EXPECT_EQ(some.gene, some.empirical); }
  }
}

TEST(CisPermute, GenesWithoutAComputableTestGetNoPermutations) {
  GeneCase c;
  c.values = {1, 2, 3, 4};
  // A marker whose calls all share one class gives no computable test, so every result field is
  // -1.
  c.markers.emplace_back(std::vector<short>{2, 2, 2, 2}, "m", "1", 1, 1);  // one class
  c.candidates = {0};
  GenePermuter permuter;
  const GenePermutation r = permute(c, permuter, 0, {100, 1, 0});
  EXPECT_EQ(r.pval, -1);
  EXPECT_EQ(r.permutations, 0);
  EXPECT_EQ(r.empirical, -1);
  EXPECT_EQ(r.gene, -1);
}

TEST(CisPermute, MatrixMinimaAreBitIdenticalToThePlainTests) {
  // The matrix path skips statistics below the largest of their degrees of freedom; the
  // plain path computes every test. Linked markers (copies of a few with calls changed or
  // removed) of 2 to 5 classes, none, few or many missing calls, values with and without
  // ties, constant values.
  std::mt19937_64 rng(24117);
  std::normal_distribution<double> gauss;
  GenePermuter matrix, plain;
  long long compared = 0;
  for (int g = 0; g < 36; ++g) {
    const int n = 8 + static_cast<int>(rng() % 190);
    GeneCase c;
    std::vector<std::vector<short>> founders;
    // Three founders of 2 to 5 classes; each marker copies one of them, which makes the markers
    // linked.
    for (int f = 0; f < 3; ++f) {
      const int classes = 2 + static_cast<int>(rng() % 4);
      std::vector<short> codes(n);
      for (short& x : codes) x = static_cast<short>(1 + rng() % classes);
      founders.push_back(codes);
    }
    const int markers = 10 + static_cast<int>(rng() % 70);
    for (int m = 0; m < markers; ++m) {
      std::vector<short> codes = founders[rng() % 3];
      const int missStyle = static_cast<int>(rng() % 4);
      // Missing calls per thousand, one rate per marker: 0, 5, 40 or 300.
      const uint64_t missPerMille = missStyle == 0   ? 0
                                    : missStyle == 1 ? 5
                                    : missStyle == 2 ? 40
                                                     : 300;
      const uint64_t change = rng() % 60;
      for (short& x : codes) {
        // Up to 59 calls per thousand are recoded to 1 to 5, which can add classes the founder did
        // not have.
        if (rng() % 1000 < change) x = static_cast<short>(1 + rng() % 5);
        if (rng() % 1000 < missPerMille) x = 0;
      }
      std::string id = "m";
      id += std::to_string(m);
      c.markers.emplace_back(codes, id, "1", 1000 + m, m);
      c.candidates.push_back(static_cast<uint32_t>(m));
    }
    const int style = g % 4;
    for (int i = 0; i < n; ++i) {
      // Every fifth gene ties its values to marker 0.
      const double x = gauss(rng) + (g % 5 == 0 ? 0.8 * c.markers[0].returnGenotypes()[i] : 0);
      // Style 0 rounds to halves; genes 1, 9, 17, 25 and 33 get the constant 4.0; the rest stay
      // continuous.
      c.values.push_back(style == 0 ? std::round(x * 2) / 2 : style == 1 && g % 8 == 1 ? 4.0 : x);
    }
    KwRankedGene ranked;
    kwRankGene(c.values, ranked);
    const std::vector<double> nominal = nominalP(c, ranked);
    const PermutationSettings s{60, 5, 0};
    // Both the default rule and PvalueRule(true, false, 1) must give the same results on both
    // paths.
    for (const PvalueRule& rule : {PvalueRule{}, PvalueRule(true, false, 1)}) {
      const GenePermutation a = matrix.run(ranked, c.candidates, nominal, c.markers, g, s, rule);
      const GenePermutation b = plain.run(ranked, c.candidates, nominal, c.markers, g, s, rule,
                                          true);
      ASSERT_EQ(a.permutations, b.permutations) << g;
      ASSERT_EQ(a.hits, b.hits) << g;
      ASSERT_EQ(a.best, b.best) << g;
      // memcmp compares bit patterns, which is stricter than ==: 0.0 against -0.0, or two NaNs,
      // would fail.
      ASSERT_EQ(std::memcmp(&a.gene, &b.gene, sizeof a.gene), 0) << g;
      ASSERT_EQ(matrix.minima().size(), b.permutations);
      for (size_t k = 0; k < matrix.minima().size(); ++k, ++compared)
        ASSERT_EQ(std::memcmp(&matrix.minima()[k], &plain.minima()[k], sizeof(double)), 0)
            << "gene " << g << " permutation " << k << ": " << matrix.minima()[k] << " vs "
            << plain.minima()[k];
    }
  }
  // Makes sure enough minima were actually compared for the test to count.
  EXPECT_GT(compared, 3000);
}

TEST(CisPermute, MatrixMinimaAreBitIdenticalAtOddSampleCounts) {
  // Sample counts around the bitset words and the kept bitsets of the rank block, markers
  // of 1 to 5 classes with none to many missing calls, in some genes a marker with a code
  // the product does not take (the mixed path), values with and without ties; batches of
  // every size the permuter uses.
  std::mt19937_64 rng(91823);
  std::normal_distribution<double> gauss;
  GenePermuter matrix, plain;
  long long compared = 0;
  int g = 0;
  // Counts just below, at and above multiples of 64, plus the edge sizes 1 to 9.
  for (int n : {1, 2, 3, 7, 9, 63, 64, 65, 127, 129, 255, 257, 300}) {
    for (int round = 0; round < 3; ++round, ++g) {
      GeneCase c;
      const int markers = 1 + static_cast<int>(rng() % 40);
      for (int m = 0; m < markers; ++m) {
        // A single class yields a marker without a computable test.
        const int classes = 1 + static_cast<int>(rng() % 5);
        const uint64_t missPerMille = std::vector<uint64_t>{0, 10, 60, 400}[rng() % 4];
        std::vector<short> codes(n);
        for (short& x : codes)
          x = rng() % 1000 < missPerMille ? 0 : static_cast<short>(1 + rng() % classes);
        // In round 2, one random call of marker 0 becomes 6 or -1.
        if (round == 2 && m == 0) codes[rng() % n] = static_cast<short>(rng() % 2 ? 6 : -1);
        std::string id = "m";
        id += std::to_string(m);
        c.markers.emplace_back(codes, id, "1", 1000 + m, m);
        c.candidates.push_back(static_cast<uint32_t>(m));
      }
      for (int i = 0; i < n; ++i) {
        const double x = gauss(rng);
        // Round 0 rounds to thirds, round 1 stays continuous, and round 2 rounds to integers,
        // which gives heavy ties.
        c.values.push_back(round == 0 ? std::round(x * 3) / 3 : round == 1 ? x : std::round(x));
      }
      KwRankedGene ranked;
      kwRankGene(c.values, ranked);
      const std::vector<double> nominal = nominalP(c, ranked);
      const PermutationSettings s{130, 11, 0};
      const GenePermutation a = matrix.run(ranked, c.candidates, nominal, c.markers, g, s);
      const GenePermutation b = plain.run(ranked, c.candidates, nominal, c.markers, g, s,
                                          PvalueRule{}, true);
      ASSERT_EQ(a.permutations, b.permutations) << "n " << n;
      ASSERT_EQ(a.hits, b.hits) << "n " << n;
      ASSERT_EQ(std::memcmp(&a.gene, &b.gene, sizeof a.gene), 0) << "n " << n;
      for (size_t k = 0; k < matrix.minima().size(); ++k, ++compared)
        ASSERT_EQ(std::memcmp(&matrix.minima()[k], &plain.minima()[k], sizeof(double)), 0)
            << "n " << n << " round " << round << " permutation " << k << ": " << matrix.minima()[k]
            << " vs " << plain.minima()[k];
    }
  }
  EXPECT_GT(compared, 3000);
}

}  // namespace tavix
