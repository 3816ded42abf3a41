#include "stats/covproject.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "stats/blasgate.h"
#include "stats/lapack.h"

namespace tavix {

namespace {

// Genes per LAPACK call: bounds the workspace, amortises the blocked reflectors.
constexpr size_t kBlock = 256;

double norm(const double* x, size_t n) {
  double s = 0;
  for (size_t i = 0; i < n; ++i) s += x[i] * x[i];
  return std::sqrt(s);
}

void applyQ(const char* trans, int m, int cols, int k, const double* a, const double* tau,
            double* c) {
  const BlasCall blas;
  int info = 0, lwork = -1;
  double query = 0;
  dormqr_("L", trans, &m, &cols, &k, a, &m, tau, c, &m, &query, &lwork, &info, 1, 1);
  lwork = static_cast<int>(query);
  std::vector<double> work(static_cast<size_t>(std::max(lwork, 1)));
  dormqr_("L", trans, &m, &cols, &k, a, &m, tau, c, &m, work.data(), &lwork, &info, 1, 1);
  if (info != 0) throw std::runtime_error("LAPACK dormqr failed");
}

}  // namespace

CovariateProjector::CovariateProjector(const std::vector<std::vector<double>>& covariates) {
  n_ = covariates.empty() ? 0 : covariates[0].size();
  p_ = covariates.size() + 1;
  if (covariates.empty() || n_ < p_ + 1) {
    status_ = Status::kTooMany;
    return;
  }
  // Centred, unit-length covariate columns span the same space with the intercept and
  // keep an offset (values like 1e4 + noise) from ruining the conditioning.
  qr_.assign(n_ * p_, 1.0);
  std::vector<char> constant(p_, 0);
  for (size_t j = 1; j < p_; ++j) {
    const std::vector<double>& x = covariates[j - 1];
    double* col = &qr_[j * n_];
    // Scaled by a power of two to a largest magnitude near 1 first: squares and sums of
    // values such as 1e200 or 1e-300 would overflow or vanish. The scaling is exact, so
    // the unit-length column below is the same, bit for bit, as without it.
    double largest = 0;
    for (size_t i = 0; i < n_; ++i) largest = std::max(largest, std::fabs(x[i]));
    int exponent = 0;
    std::frexp(largest, &exponent);
    for (size_t i = 0; i < n_; ++i) col[i] = std::ldexp(x[i], -exponent);
    const double scaledNorm = norm(col, n_);
    double mean = 0;
    for (size_t i = 0; i < n_; ++i) mean += col[i];
    mean /= static_cast<double>(n_);
    for (size_t i = 0; i < n_; ++i) col[i] -= mean;
    const double centred = norm(col, n_);
    constant[j] = centred <= kCollinearTolerance * scaledNorm;
    for (size_t i = 0; i < n_; ++i) col[i] = constant[j] ? 0 : col[i] / centred;
  }
  const int m = static_cast<int>(n_), p = static_cast<int>(p_);
  tau_.assign(p_, 0);
  const BlasCall blas;
  int info = 0, lwork = -1;
  double query = 0;
  dgeqrf_(&m, &p, qr_.data(), &m, tau_.data(), &query, &lwork, &info);
  lwork = static_cast<int>(query);
  std::vector<double> work(static_cast<size_t>(std::max(lwork, 1)));
  dgeqrf_(&m, &p, qr_.data(), &m, tau_.data(), work.data(), &lwork, &info);
  if (info != 0) throw std::runtime_error("LAPACK dgeqrf failed");
  // |R_jj| is the length of column j's part outside the span of the columns before it;
  // the first problem in table order is the one reported.
  for (size_t j = 1; j < p_; ++j) {
    if (constant[j] || std::fabs(qr_[j * n_ + j]) <= kCollinearTolerance) {
      status_ = constant[j] ? Status::kConstant : Status::kCollinear;
      culprit_ = j - 1;
      return;
    }
  }
}

void CovariateProjector::residualize(double* y, size_t count) const {
  if (status_ != Status::kOk) throw std::logic_error("residualize on a rejected design");
  const int m = static_cast<int>(n_), k = static_cast<int>(p_);
  for (size_t from = 0; from < count; from += kBlock) {
    const int cols = static_cast<int>(std::min(kBlock, count - from));
    double* c = y + from * n_;
    applyQ("T", m, cols, k, qr_.data(), tau_.data(), c);
    // Q'y in the span of the design is dropped; what is left is the residual in Q's basis.
    for (int j = 0; j < cols; ++j)
      for (size_t i = 0; i < p_; ++i) c[static_cast<size_t>(j) * n_ + i] = 0;
    applyQ("N", m, cols, k, qr_.data(), tau_.data(), c);
  }
}

std::string covariateProblem(const CovariateProjector& p, const std::vector<std::string>& names,
                             const std::string& path) {
  switch (p.status()) {
    case CovariateProjector::Status::kTooMany:
      return "Covariate table " + path + " has " + std::to_string(names.size()) +
             " covariates, but " + std::to_string(p.samples()) + " samples allow at most " +
             std::to_string(p.samples() < 2 ? 0 : p.samples() - 2) + ".";
    case CovariateProjector::Status::kConstant:
      return "Covariate " + names[p.culprit()] + " of " + path + " is constant.";
    case CovariateProjector::Status::kCollinear:
      return "Covariate " + names[p.culprit()] + " of " + path +
             " is collinear with the covariates above it and the intercept.";
    case CovariateProjector::Status::kOk:
      break;
  }
  return {};
}

}  // namespace tavix
