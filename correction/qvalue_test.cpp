/*
 * Checks the Storey q-values against values stored from R's qvalue package, for both the smoother
 * and bootstrap pi0, on stored and generated p-value vectors. Smaller cases pin down the lambda
 * grid and its at-or-above counting, the fallback of pi0 to 1, that kOne reduces to
 * Benjamini-Hochberg, and that the smoothing spline leaves a straight line unchanged.
 */
#include "correction/qvalue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "correction/formulas.h"
#include "stats/smoothspline.h"
#include "util/linereader.h"

namespace tavix {

namespace {

const std::string kData = std::string(TAVIX_SOURCE_DIR) + "/tests/qvalue/";

// One p-value per line; std::stod throws on a line it cannot read, which ends the test with an
// error.
std::vector<double> readValues(const std::string& path) {
  LineReader in(path);
  EXPECT_TRUE(in.isOpen()) << path;
  std::vector<double> v;
  std::string_view line;
  while (in.next(line)) v.push_back(std::stod(std::string(line)));
  return v;
}

// Slot 0 of each pair holds the smoother result and slot 1 the bootstrap one, the order
// checkAgainstR walks its methods in.
struct Expected {
  double pi0[2] = {};
  long long below[2] = {};
  std::vector<long long> index;  // 0-based
  std::vector<double> q[2];
};

Expected readExpected(const std::string& path) {
  LineReader in(path);
  EXPECT_TRUE(in.isOpen()) << path;
  Expected e;
  std::string_view line;
  // The four head lines carry their value as the last space-separated word: the first two give
  // pi0, the next two the count of q below 0.05, and a line naming bootstrap fills slot 1.
  for (int k = 0; k < 4 && in.next(line); ++k) {
    const std::string text(line);
    const double v = std::stod(text.substr(text.rfind(' ') + 1));
    const int method = text.find("bootstrap") != std::string::npos;
    if (k < 2) e.pi0[method] = v;
    else e.below[method] = static_cast<long long>(v);
  }
  // Each further line is a 1-based index with its smoother and bootstrap q-values; the index is
  // kept 0-based.
  while (in.next(line)) {
    long long i;
    double qs, qb;
    if (std::sscanf(std::string(line).c_str(), "%lld %lf %lf", &i, &qs, &qb) != 3) {
      ADD_FAILURE() << "bad line in " << path;
      break;
    }
    e.index.push_back(i - 1);
    e.q[0].push_back(qs);
    e.q[1].push_back(qb);
  }
  return e;
}

// The formula vectors of make_expected.R, repeated operation for operation.
std::vector<double> formula(long long m, long long every) {
  std::vector<double> p(m);
  for (long long i = 1; i <= m; ++i) {
    // Multiplying by 7919 modulo 1000003 scatters i over (0, 1) and the added 0.5 keeps u off 0,
    // so i = 1 gives about 0.00792. Every every-th value is raised to the sixth power, pulling it
    // toward 0.
    const double u = (static_cast<double>((i * 7919) % 1000003) + 0.5) / 1000003;
    p[i - 1] = i % every == 0 ? u * u * u * u * u * u : u;
  }
  return p;
}

// Per method: pi0 within 1e-4, no fallback reason, the exact count of q below 0.05, and each
// sampled q within a relative 1e-4.
void checkAgainstR(const std::string& name, const std::vector<double>& p) {
  const Expected e = readExpected(kData + name + ".q.gz");
  ASSERT_FALSE(e.index.empty()) << name;
  const Pi0Method methods[2] = {Pi0Method::kSmoother, Pi0Method::kBootstrap};
  for (int k = 0; k < 2; ++k) {
    Pi0Estimate pi0;
    const std::vector<double> q = storeyQValues(p, methods[k], &pi0);
    EXPECT_NEAR(pi0.pi0, e.pi0[k], 1e-4) << name << " " << pi0MethodName(methods[k]);
    EXPECT_TRUE(pi0.fallback.empty()) << name;
    long long below = 0;
    for (double v : q) below += v < 0.05;
    EXPECT_EQ(below, e.below[k]) << name << " " << pi0MethodName(methods[k]);
    for (size_t j = 0; j < e.index.size(); ++j) {
      const double want = e.q[k][j], got = q[e.index[j]];
      ASSERT_LE(std::fabs(got - want), 1e-4 * want) << name << " index " << e.index[j];
    }
  }
}

TEST(QValue, AgreesWithRsQvalueOnStoredVectors) {
  for (const char* name :
       {"n10", "uniform1000", "mix30", "mix50", "mix80", "mix95", "ties5000", "ones2000"})
    checkAgainstR(name, readValues(kData + name + ".p.gz"));
}

TEST(QValue, AgreesWithRsQvalueOnLargeVectors) {
  checkAgainstR("formula100000", formula(100000, 3));
  checkAgainstR("formula1000000", formula(1000000, 10));
}

TEST(QValue, LambdaGridIsRsSequence) {
  EXPECT_EQ(LambdaCounts::lambda(0), 0.05);
  EXPECT_EQ(LambdaCounts::lambda(18), 0.95);
  EXPECT_EQ(LambdaCounts::lambda(2), 0.05 + 2 * 0.05);
  LambdaCounts c;
  // Of these six, 0.0 and 0.0499999 lie below 0.05, so four count at lambda 0.05; only 0.95 and
  // 1.0 reach 0.95.
  for (double p : {0.0, 0.05, 0.0499999, 0.95, 1.0, 0.5}) c.add(p);
  EXPECT_EQ(c.atLeast(0), 4);  // 0.05 counts at lambda 0.05
  EXPECT_EQ(c.atLeast(18), 2);
  EXPECT_EQ(c.tests(), 6);
}

// Three p-values leave the smoother no estimate; 1000 tests behind 100 counted ones mark a
// thresholded table; kOne gives 1 with no reason.
TEST(QValue, FallsBackToOneWhenPi0CannotBeEstimated) {
  LambdaCounts small;
  for (double p : {0.1, 0.2, 0.9}) small.add(p);
  EXPECT_EQ(estimatePi0(small, 3, Pi0Method::kSmoother).pi0, 1);
  EXPECT_FALSE(estimatePi0(small, 3, Pi0Method::kSmoother).fallback.empty());
  LambdaCounts full;
  for (int i = 0; i < 100; ++i) full.add((i + 0.5) / 100);
  EXPECT_FALSE(estimatePi0(full, 1000, Pi0Method::kBootstrap).fallback.empty());
  EXPECT_TRUE(estimatePi0(full, 100, Pi0Method::kOne).fallback.empty());
  EXPECT_EQ(estimatePi0(full, 100, Pi0Method::kOne).pi0, 1);
}

// Sorted p 0.01, 0.03, 0.04, 0.04, 0.5 with m = 5 give p*m/rank 0.05, 0.075, 0.0667, 0.05, 0.5;
// minima taken from the top lower all but the last to 0.05.
TEST(QValue, OneGivesBenjaminiHochberg) {
  const std::vector<double> p = {0.01, 0.04, 0.03, 0.5, 0.04};
  const std::vector<double> q = storeyQValues(p, Pi0Method::kOne);
  const std::vector<double> bh = {0.05, 0.05, 0.05, 0.5, 0.05};
  for (size_t i = 0; i < p.size(); ++i) EXPECT_DOUBLE_EQ(q[i], bh[i]) << i;
}

TEST(SmoothSpline, StraightLineIsKept) {
  // A line has no curvature: every smoothing leaves it as it is.
  std::vector<double> x, y;
  for (int i = 0; i < 19; ++i) {
    x.push_back(0.05 + i * 0.05);
    y.push_back(0.3 + 0.2 * x.back());
  }
  const std::vector<double> f = smoothSplineDf(x, y, 3);
  for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(f[i], y[i], 1e-10);
}

}  // namespace

}  // namespace tavix
