// Storey's q-values as R's qvalue package computes them by default: pi0, the share of
// true null hypotheses, estimated over the lambda grid 0.05, 0.10, ..., 0.95, and
// q = pi0 times the Benjamini-Hochberg value.
#pragma once

#include <string>
#include <utility>

namespace tavix {

enum class Pi0Method { kSmoother, kBootstrap, kOne };

// -pi0: its words, what it takes, and a method's name in messages.
inline constexpr std::pair<const char*, Pi0Method> kPi0Words[] = {
    {"smoother", Pi0Method::kSmoother},
    {"bootstrap", Pi0Method::kBootstrap},
    {"1", Pi0Method::kOne}};
inline constexpr const char* kPi0Wants = "smoother, bootstrap or 1";
const char* pi0MethodName(Pi0Method method);

// The tests at or above each lambda of the grid, gathered one p-value at a time.
class LambdaCounts {
 public:
  static constexpr int kLambdas = 19;
  // The k-th lambda, as R's seq(0.05, 0.95, 0.05) gives it.
  static double lambda(int k);

  // p: a test p-value from 0 to 1.
  void add(double p);
  double tests() const { return tests_; }
  double largest() const { return largest_; }
  // Tests with p-value at or above lambda(k).
  double atLeast(int k) const;

 private:
  double bins_[kLambdas + 1] = {};  // bin c: c lambdas at or below p
  double tests_ = 0;
  double largest_ = -1;
};

struct Pi0Estimate {
  double pi0 = 1;
  // Why pi0 fell back to 1 when it could not be estimated; empty otherwise.
  std::string fallback;
};

// pi0 of the counted tests. tests: the tests behind the table, more than those counted
// when the table was thresholded (then no estimate can be made).
Pi0Estimate estimatePi0(const LambdaCounts& counts, double tests, Pi0Method method);

// The pi0 estimates at each lambda: tests at or above it over tests (1 - lambda).
void pi0AtLambdas(const LambdaCounts& counts, double* pi0);

}  // namespace tavix
