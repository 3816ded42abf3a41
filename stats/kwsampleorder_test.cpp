/*
 * Checks that kwStatSampleOrder, on every kernel this processor runs, and kwStatFast give
 * kwStatRanked's statistic to the bit, and that kwStatisticPlain agrees with kwStatRanked on small
 * sizes. Each gene is drawn by drawValues, ranked by kwRankGene and prepared once by
 * kwSampleOrderPrepare, then reused for several markers drawn by drawCodes and packed into
 * PackedCodes. expectSame compares the outcome, df and the bits of H. The last test covers
 * refusals: a NaN value, a length mismatch and a gene above kKwSampleOrderMax.
 */
#include "stats/kwsampleorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "stats/kwfast.h"

namespace tavix {

namespace {

// How the drawn expression values tie.
enum class Ties { kNone, kFew, kHeavy, kAllEqual, kSignedZeros };
// How many calls are missing.
enum class Missing { kNone, kFew, kMany, kAll };
// Which codes the classes take.
enum class Codes { kUsual, kOneClass, kNegative, kWide, kOutsideSlots, kUpperSlots };

// One row of the first test's table: how values tie, how many calls go missing, and which codes
// the classes take.
struct Shape {
  Ties ties;
  Missing missing;
  Codes codes;
};

// Gaussian values of standard deviation 2, then tied by mode: kFew rounds to multiples of 0.05,
// kHeavy draws only 0 to 3, and kAllEqual makes one run of n.
std::vector<double> drawValues(std::mt19937& rng, size_t n, Ties ties) {
  std::normal_distribution<double> gauss(0, 2);
  std::vector<double> v(n);
  for (size_t i = 0; i < n; ++i) {
    switch (ties) {
      case Ties::kNone:
        v[i] = gauss(rng);
        break;
      case Ties::kFew:
        v[i] = std::round(gauss(rng) * 20) / 20;
        break;
      case Ties::kHeavy:
        v[i] = static_cast<double>(rng() % 4);
        break;
      case Ties::kAllEqual:
        v[i] = 1.5;
        break;
      case Ties::kSignedZeros:
        // About one entry in three is a zero of either sign; +0.0 and -0.0 compare equal, so they
        // must land in one run of ties.
        v[i] = rng() % 3 == 0 ? (rng() % 2 ? 0.0 : -0.0) : std::round(gauss(rng));
        break;
    }
  }
  return v;
}

// Codes 1 to 3 by default, with 0 as a missing call; the missing draw comes after the code, so
// even wide or out-of-slot markers can hold zeros.
std::vector<short> drawCodes(std::mt19937& rng, size_t n, Missing missing, Codes codes) {
  std::vector<short> c(n);
  for (size_t i = 0; i < n; ++i) {
    short x = static_cast<short>(1 + rng() % 3);
    if (codes == Codes::kOneClass) x = 2;
    if (codes == Codes::kNegative && x == 1) x = -1;
    // kWide replaces every earlier choice with 1 to 5, so the packed codes may need more bits.
    if (codes == Codes::kWide) x = static_cast<short>(1 + rng() % 5);
    if (codes == Codes::kOutsideSlots && x == 3) x = 500;
    if (codes == Codes::kUpperSlots) x = static_cast<short>(x + 20);
    bool miss = false;
    switch (missing) {
      case Missing::kNone:
        break;
      case Missing::kFew:
        miss = rng() % 64 == 0;
        break;
      case Missing::kMany:
        miss = rng() % 2 == 0;
        break;
      case Missing::kAll:
        miss = true;
        break;
    }
    // kFew drops about one call in 64, kMany about half, kAll every call.
    c[i] = miss ? 0 : x;
  }
  return c;
}

// The portable kernel plus whichever vector kernels the processor runs, so the tests pass on any
// machine.
std::vector<KwSampleKernel> kernelsHere() {
  std::vector<KwSampleKernel> out;
  for (KwSampleKernel k :
       {KwSampleKernel::kPortable, KwSampleKernel::kAvx2, KwSampleKernel::kAvx512})
    if (kwSampleKernelAvailable(k)) out.push_back(k);
  return out;
}

// Same outcome, and the statistic to the bit.
void expectSame(const KwStat& got, const KwStat& want, const std::string& where) {
  ASSERT_EQ(got.ok, want.ok) << where;
  if (!want.ok) return;
  ASSERT_EQ(got.df, want.df) << where;
  uint64_t a, b;
  std::memcpy(&a, &got.H, 8);
  std::memcpy(&b, &want.H, 8);
  ASSERT_EQ(a, b) << where << " H " << got.H << " vs " << want.H;
}

}  // namespace

TEST(KwSampleOrder, EveryKernelBitIdenticalToRankedAndPlain) {
  // Sizes straddle the 64-sample word at 63, 64 and 65 and the values 255 and 257; 11 sizes by 12
  // shapes by 4 genes by 6 markers gives 3168 markers.
  const size_t sizes[] = {1, 2, 3, 63, 64, 65, 255, 257, 500, 1000, 3001};
  const Shape shapes[] = {
      {Ties::kNone, Missing::kFew, Codes::kUsual},
      {Ties::kNone, Missing::kNone, Codes::kUsual},
      {Ties::kFew, Missing::kFew, Codes::kUsual},
      {Ties::kHeavy, Missing::kMany, Codes::kUsual},
      {Ties::kHeavy, Missing::kFew, Codes::kNegative},
      {Ties::kAllEqual, Missing::kFew, Codes::kUsual},
      {Ties::kSignedZeros, Missing::kMany, Codes::kUsual},
      {Ties::kNone, Missing::kAll, Codes::kUsual},
      {Ties::kFew, Missing::kMany, Codes::kOneClass},
      {Ties::kHeavy, Missing::kFew, Codes::kWide},
      {Ties::kFew, Missing::kFew, Codes::kOutsideSlots},
      {Ties::kNone, Missing::kMany, Codes::kUpperSlots},
  };
  const std::vector<KwSampleKernel> kernels = kernelsHere();
  std::mt19937 rng(911);
  KwRankedGene g;
  KwSampleOrderGene s;
  long taken = 0, failed = 0;
  for (size_t n : sizes) {
    for (size_t shape = 0; shape < std::size(shapes); ++shape) {
      const Shape& sh = shapes[shape];
      for (int gene = 0; gene < 4; ++gene) {
        kwRankGene(drawValues(rng, n, sh.ties), g);
        kwSampleOrderPrepare(g, s);
        for (int marker = 0; marker < 6; ++marker) {
          const std::vector<short> codes = drawCodes(rng, n, sh.missing, sh.codes);
          const PackedCodes packed(codes);
          const KwStat want = kwStatRanked(g, codes);
          const std::string where = "n " + std::to_string(n) + " shape " + std::to_string(shape) +
                                    " gene " + std::to_string(gene) + " marker " +
                                    std::to_string(marker);
          // The quadratic reference only where it is quick.
          if (n <= 500) expectSame(kwStatisticPlain(g.values, codes), want, where + " plain");
          expectSame(kwStatFast(g, s, packed), want, where + " fast");
          // A kernel should take the marker exactly when the codes are not wide and every code,
          // the 0 of a missing call included, lies in the kept slots from kKwCodeLow.
          bool expectTaken = !packed.wide();
          for (short c : codes) expectTaken &= c >= kKwCodeLow && c < kKwCodeLow + kKwCodeSlots;
          for (KwSampleKernel k : kernels) {
            KwStat got;
            const bool took = kwStatSampleOrder(s, packed, got, k);
            ASSERT_EQ(took, expectTaken) << where << " kernel " << static_cast<int>(k);
            if (!took) continue;
            expectSame(got, want, where + " kernel " + std::to_string(static_cast<int>(k)));
            ++taken;
            failed += !got.ok;
          }
        }
      }
    }
  }
  EXPECT_GT(taken, 1000);
  // failed counts markers a kernel took whose statistic is not ok, matching the reference's
  // failures.
  EXPECT_GT(failed, 50);  // one class, all missing and all equal fail as the reference does
}

TEST(KwSampleOrder, RandomGenesAndMarkersAcrossKernels) {
  // Sizes and tie patterns drawn at random, many markers per gene, so that the per-run
  // scratch is reused between markers and genes.
  const std::vector<KwSampleKernel> kernels = kernelsHere();
  std::mt19937 rng(31337);
  KwRankedGene g;
  KwSampleOrderGene s;
  for (int gene = 0; gene < 300; ++gene) {
    // n from 1 to 700 and the five tie modes at random; missing is never kAll, and one marker in
    // four uses negative codes, so every marker must be taken.
    const size_t n = 1 + rng() % 700;
    const Ties ties = static_cast<Ties>(rng() % 5);
    kwRankGene(drawValues(rng, n, ties), g);
    kwSampleOrderPrepare(g, s);
    ASSERT_TRUE(s.usable);
    for (int marker = 0; marker < 25; ++marker) {
      const Missing missing = static_cast<Missing>(rng() % 3);
      const std::vector<short> codes = drawCodes(rng, n, missing,
                                                 rng() % 4 == 0 ? Codes::kNegative : Codes::kUsual);
      const PackedCodes packed(codes);
      const KwStat want = kwStatRanked(g, codes);
      for (KwSampleKernel k : kernels) {
        KwStat got;
        ASSERT_TRUE(kwStatSampleOrder(s, packed, got, k));
        expectSame(got, want, "gene " + std::to_string(gene) + " marker " + std::to_string(marker));
      }
    }
  }
}

TEST(KwSampleOrder, LargestLaneSums) {
  // Nearly every sample in one class: each lane of the sums holds its largest total,
  // on both sides of the size where the kernel leaves 16-bit lanes.
  const std::vector<KwSampleKernel> kernels = kernelsHere();
  KwRankedGene g;
  KwSampleOrderGene s;
  for (size_t n : {size_t{1000}, size_t{1023}, size_t{1024}, size_t{8192}}) {
    std::vector<double> values(n);
    // Every seventh sample gets n - i, which mixes the order and adds ties: for n = 1000, sample 7
    // gets 993, the same value as sample 993.
    for (size_t i = 0; i < n; ++i) values[i] = static_cast<double>(i % 7 == 0 ? n - i : i);
    kwRankGene(values, g);
    kwSampleOrderPrepare(g, s);
    // The lone sample goes first into class 1 with the rest in 2, then the reverse, so each
    // class's sums reach their largest total once.
    for (short other : {short{1}, short{2}}) {
      std::vector<short> codes(n, static_cast<short>(3 - other));
      codes[n / 2] = other;
      const PackedCodes packed(codes);
      const KwStat want = kwStatRanked(g, codes);
      ASSERT_TRUE(want.ok);
      for (KwSampleKernel k : kernels) {
        KwStat got;
        ASSERT_TRUE(kwStatSampleOrder(s, packed, got, k));
        expectSame(got, want,
                   "n " + std::to_string(n) + " kernel " + std::to_string(static_cast<int>(k)));
      }
    }
  }
}

TEST(KwSampleOrder, RefusesWhatItCannotTake) {
  KwRankedGene g;
  KwSampleOrderGene s;
  const std::vector<short> codes = {1, 2, 0, 1};
  const PackedCodes packed(codes);
  KwStat out;

  // The NaN makes the prepared gene unusable, yet kwStatFast must still give the reference result.
  kwRankGene({1, std::numeric_limits<double>::quiet_NaN(), 3, 2}, g);
  kwSampleOrderPrepare(g, s);
  EXPECT_FALSE(s.usable);
  EXPECT_FALSE(kwStatSampleOrder(s, packed, out, KwSampleKernel::kPortable));
  expectSame(kwStatFast(g, s, packed), kwStatRanked(g, codes), "NaN");

  // A ranked gene of three samples against four codes: the kernel must refuse it.
  kwRankGene({1, 2, 3}, g);  // another length
  kwSampleOrderPrepare(g, s);
  EXPECT_FALSE(kwStatSampleOrder(s, packed, out, KwSampleKernel::kPortable));

  // One sample more than kKwSampleOrderMax, all tied, is too large to prepare.
  kwRankGene(std::vector<double>(kKwSampleOrderMax + 1, 1.0), g);
  kwSampleOrderPrepare(g, s);
  EXPECT_FALSE(s.usable);
}

}  // namespace tavix
