#include "correction/qvalue.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "stats/smoothspline.h"
#include "util/console.h"

namespace tavix {

namespace {

constexpr double kLambdaStep = 0.05, kLambdaTop = 0.95;
// Degrees of freedom of the smoother through the pi0 estimates.
constexpr double kSmootherDf = 3;
// Quantile of the pi0 estimates the bootstrap choice measures from.
constexpr double kBootstrapQuantile = 0.1;

// R's default quantile (type 7) of sorted values.
double quantile7(const std::vector<double>& sorted, double prob) {
  const double index = 1 + static_cast<double>(sorted.size() - 1) * prob;
  const double lo = std::floor(index), hi = std::ceil(index);
  const double qs = sorted[static_cast<size_t>(lo) - 1];
  const double top = sorted[static_cast<size_t>(hi) - 1];
  if (!(index > lo) || top == qs) return qs;
  const double h = index - lo;
  return (1 - h) * qs + h * top;
}

}  // namespace

const char* pi0MethodName(Pi0Method method) {
  for (const auto& [word, m] : kPi0Words)
    if (m == method) return word;
  return "1";
}

double LambdaCounts::lambda(int k) { return std::min(kLambdaStep + k * kLambdaStep, kLambdaTop); }

void LambdaCounts::add(double p) {
  // A first guess from the grid step, then the exact comparisons R makes.
  int c = std::clamp(static_cast<int>(p * 20), 0, kLambdas);
  while (c < kLambdas && p >= lambda(c)) ++c;
  while (c > 0 && p < lambda(c - 1)) --c;
  bins_[c] += 1;
  tests_ += 1;
  if (p > largest_) largest_ = p;
}

double LambdaCounts::atLeast(int k) const {
  double n = 0;
  for (int c = k + 1; c <= kLambdas; ++c) n += bins_[c];
  return n;
}

void pi0AtLambdas(const LambdaCounts& counts, double* pi0) {
  for (int k = 0; k < LambdaCounts::kLambdas; ++k)
    pi0[k] = counts.atLeast(k) / (counts.tests() * (1 - LambdaCounts::lambda(k)));
}

Pi0Estimate estimatePi0(const LambdaCounts& counts, double tests, Pi0Method method) {
  Pi0Estimate e;
  if (method == Pi0Method::kOne || counts.tests() == 0) return e;
  if (tests > counts.tests()) {
    e.fallback = "the table holds only the smallest p-values of its tests";
    return e;
  }
  if (counts.largest() < kLambdaTop) {
    e.fallback = "no p-value reaches the largest lambda, 0.95";
    return e;
  }
  constexpr int n = LambdaCounts::kLambdas;
  std::vector<double> pi0(n);
  pi0AtLambdas(counts, pi0.data());
  double estimate;
  if (method == Pi0Method::kSmoother) {
    std::vector<double> lambdas(n);
    for (int k = 0; k < n; ++k) lambdas[k] = LambdaCounts::lambda(k);
    try {
      estimate = std::min(smoothSplineDf(lambdas, pi0, kSmootherDf).back(), 1.0);
    } catch (const std::runtime_error&) {
      // R stops here too: its fit breaks down at an extreme smoothing parameter.
      e.fallback = "the smoothing spline cannot be fitted";
      return e;
    }
  } else {
    // The closed-form choice of lambda by the bootstrap's mean squared error.
    std::vector<double> sorted = pi0;
    std::sort(sorted.begin(), sorted.end());
    const double minPi0 = quantile7(sorted, kBootstrapQuantile);
    const double m = counts.tests();
    std::vector<double> mse(n);
    for (int k = 0; k < n; ++k) {
      const double w = counts.atLeast(k), l = 1 - LambdaCounts::lambda(k);
      mse[k] = (w / (m * m * (l * l))) * (1 - w / m) + (pi0[k] - minPi0) * (pi0[k] - minPi0);
    }
    const double least = *std::min_element(mse.begin(), mse.end());
    estimate = 2;
    for (int k = 0; k < n; ++k)
      if (mse[k] == least) estimate = std::min(estimate, pi0[k]);
    estimate = std::min(estimate, 1.0);
  }
  if (!(estimate > 0)) {
    e.fallback = "its estimate is not above 0";
    return e;
  }
  e.pi0 = estimate;
  return e;
}

}  // namespace tavix
