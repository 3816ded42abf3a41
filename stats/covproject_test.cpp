/*
 * Each test builds a CovariateProjector from covariate columns, checks its status and, only when
 * that is kOk, calls residualize, which throws on a rejected design. Residuals are compared with a
 * long-double Gram-Schmidt reference, with the orthogonality they must have, and with those of a
 * rescaled covariate. The status tests cover constant, collinear and too-many designs, which one
 * is named first, and the messages covariateProblem builds.
 */
#include "stats/covproject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace tavix {

namespace {

using Columns = std::vector<std::vector<double>>;

// Residual of y on [1, covariates] by modified Gram-Schmidt, each projection done twice
// so that the reference keeps its accuracy on correlated columns.
// Long double keeps the reference well ahead of the code under test.
std::vector<double> plainResidual(const Columns& covs, const std::vector<double>& y0) {
  using Vec = std::vector<long double>;
  const size_t n = y0.size();
  Vec y(y0.begin(), y0.end());
  // The intercept column of ones comes first, so every later column is orthogonalised against it
  // as the projector's design is.
  std::vector<Vec> q, cols{Vec(n, 1.0L)};
  for (const auto& c : covs) cols.emplace_back(c.begin(), c.end());
  auto dot = [&](const Vec& a, const Vec& b) {
    long double s = 0;
    for (size_t i = 0; i < n; ++i) s += a[i] * b[i];
    return s;
  };
  for (Vec v : cols) {
    for (int pass = 0; pass < 2; ++pass)
      for (const auto& u : q) {
        const double c = dot(u, v);
        for (size_t i = 0; i < n; ++i) v[i] -= c * u[i];
      }
    // Called only after the projector reported kOk, so each column keeps a nonzero part outside
    // the earlier ones and len is not zero.
    const long double len = std::sqrt(dot(v, v));
    for (long double& x : v) x /= len;
    q.push_back(v);
  }
  // The second pass removes what rounding left of each projection in the first.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& u : q) {
      const long double c = dot(u, y);
      for (size_t i = 0; i < n; ++i) y[i] -= c * u[i];
    }
  return std::vector<double>(y.begin(), y.end());
}

double norm(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x * x;
  return std::sqrt(s);
}

}  // namespace

TEST(CovProject, ResidualsMatchThePlainLeastSquaresReference) {
  std::mt19937_64 rng(17);
  std::normal_distribution<double> gauss;
  for (int trial = 0; trial < 40; ++trial) {
    // p is at most n - 3, which keeps n at least p + 3 and above the p + 2 samples the constructor
    // needs; for n = 5, p is 1 or 2, so kTooMany never arises here.
    const size_t n = 5 + rng() % 300, p = 1 + rng() % std::min<size_t>(12, n - 3);
    Columns covs(p, std::vector<double>(n));
    for (size_t j = 0; j < p; ++j)
      for (size_t i = 0; i < n; ++i) {
        // Batches (0/1), offsets far from zero, and columns correlated with the first.
        const int kind = static_cast<int>((trial + j) % 4);
        covs[j][i] = kind == 0   ? double(rng() % 2)
                     : kind == 1 ? 1e4 + gauss(rng)
                     : kind == 2 ? covs[0][i] + 0.1 * gauss(rng)
                                 : gauss(rng) * 3;
      }
    const CovariateProjector proj(covs);
    // Two 0/1 columns can coincide or a 0/1 column can come out all one value, and such designs
    // are rejected before any comparison.
    if (proj.status() != CovariateProjector::Status::kOk) continue;  // a 0/1 column can repeat
    // Now and then more genes than one LAPACK call takes.
    const size_t genes = trial % 8 == 0 ? 257 + rng() % 200 : 1 + rng() % 20;
    std::vector<double> ys(genes * n);
    for (size_t g = 0; g < genes; ++g)
      for (size_t i = 0; i < n; ++i)
        ys[g * n + i] = 50 * (g % 3) + 2 * covs[g % p][i] + gauss(rng) * (g % 5 == 0 ? 1e-3 : 1);
    std::vector<double> got = ys;
    proj.residualize(got.data(), genes);
    for (size_t g = 0; g < genes; ++g) {
      const std::vector<double> y(ys.begin() + g * n, ys.begin() + (g + 1) * n);
      const std::vector<double> want = plainResidual(covs, y);
      double err = 0;
      for (size_t i = 0; i < n; ++i) err = std::max(err, std::fabs(got[g * n + i] - want[i]));
      // The bound is relative to the gene's norm, so the large offsets do not loosen it for the
      // small residuals.
      ASSERT_LE(err, 1e-12 * norm(y)) << "trial " << trial << " gene " << g;
    }
  }
}

TEST(CovProject, ConstantCollinearAndTooManyCovariatesAreNamed) {
  const std::vector<double> a{1, 2, 3, 4, 5, 7}, b{0, 1, 0, 1, 1, 0};
  std::vector<double> sum(6), constant(6, 3.5), zero(6, 0.0), scaled(6);
  for (int i = 0; i < 6; ++i) {
    // sum lies in the span of a, b and the intercept; scaled, once centred and made unit length,
    // is the same column as a.
    sum[i] = 2 * a[i] - 0.5 * b[i] + 1;  // a combination of a, b and the intercept
    scaled[i] = a[i] * 1e-3;
  }
  struct Case {
    Columns covs;
    CovariateProjector::Status status;
    size_t culprit;
  };
  using S = CovariateProjector::Status;
  const Case cases[] = {
      {{a, b}, S::kOk, 0},
      {{a, constant, b}, S::kConstant, 1},
      {{zero}, S::kConstant, 0},
      {{a, b, sum}, S::kCollinear, 2},
      {{a, scaled}, S::kCollinear, 1},
      {{a, b, a}, S::kCollinear, 2},
      {{a, b, sum, constant}, S::kCollinear, 2},  // the first problem in table order
      {{a, b, scaled, b}, S::kCollinear, 2},
      {{a, b, std::vector<double>{1, 0, 0, 0, 0, 0}, std::vector<double>{0, 1, 0, 0, 0, 0}},
       S::kOk,
       0},  // four covariates and the intercept leave one degree of freedom
      {{a, b, std::vector<double>{1, 0, 0, 0, 0, 0}, std::vector<double>{0, 1, 0, 0, 0, 0},
        std::vector<double>{0, 0, 1, 0, 0, 0}},
       S::kTooMany,
       0},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const CovariateProjector p(cases[k].covs);
    EXPECT_EQ(p.status(), cases[k].status) << "case " << k;
    if (cases[k].status == S::kConstant || cases[k].status == S::kCollinear) {
      EXPECT_EQ(p.culprit(), cases[k].culprit) << "case " << k;
    }
  }
  const std::vector<std::string> names{"age", "sex", "batch"};
  // The culprit 2 indexes names, giving batch.
  EXPECT_EQ(
      covariateProblem(CovariateProjector({a, b, sum}), names, "c.txt"),
      "Covariate batch of c.txt is collinear with the covariates above it and the intercept.");
  EXPECT_EQ(covariateProblem(CovariateProjector({a, constant}), names, "c.txt"),
            "Covariate sex of c.txt is constant.");
}

TEST(CovProject, ResidualsAreOrthogonalToTheDesign) {
  // The residuals of a covariate itself vanish, and those of any gene sum to zero.
  const std::vector<double> a{3, 1, 4, 1, 5, 9, 2, 6}, b{1, 1, 0, 0, 1, 0, 1, 0};
  const CovariateProjector p({a, b});
  ASSERT_EQ(p.status(), CovariateProjector::Status::kOk);
  std::vector<double> y = a;
  // Two genes of eight values, stride 8: a itself, whose residual vanishes, then a gene whose
  // residual sums to zero because the intercept is in the design.
  y.insert(y.end(), {2, 7, 1, 8, 2, 8, 1, 8});
  p.residualize(y.data(), 2);
  double s = 0;
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_NEAR(y[i], 0, 1e-14);
    s += y[8 + i];
  }
  EXPECT_NEAR(s, 0, 1e-13);
}

TEST(CovProject, HugeAndTinyCovariatesGiveTheResidualsOfTheRescaledOnes) {
  const std::vector<double> a{3, 1, 4, 1, 5, 9, 2, 6}, b{1, 1, 0, 0, 1, 0, 1, 0};
  const std::vector<double> y0{2, 7, 1, 8, 2, 8, 1, 8};
  std::vector<double> want = y0;
  CovariateProjector({a, b}).residualize(want.data(), 1);
  // Powers of two rescale exactly: the residuals are the same bits; other factors round.
  struct Case {
    double factor;
    bool exact;
  };
  // The constructor divides each column by the power of two from frexp, so multiplying a by 2^1000
  // or 2^-990 is undone exactly.
  const Case cases[] = {{std::ldexp(1.0, 1000), true},
                        {std::ldexp(1.0, -990), true},
                        {1e154, false},
                        {1e300, false},
                        {1e-300, false},
                        {-1e250, false}};
  for (const Case& c : cases) {
    std::vector<double> big = a;
    for (double& v : big) v *= c.factor;
    const CovariateProjector p({big, b});
    ASSERT_EQ(p.status(), CovariateProjector::Status::kOk) << c.factor;
    std::vector<double> y = y0;
    p.residualize(y.data(), 1);
    for (size_t i = 0; i < y.size(); ++i) {
      if (c.exact) EXPECT_EQ(y[i], want[i]) << c.factor << " at " << i;
      else EXPECT_NEAR(y[i], want[i], 1e-12) << c.factor << " at " << i;
    }
  }
}

}  // namespace tavix
