// Least-squares residuals of expression on covariates plus an intercept: the design is
// factorised once (Householder QR through LAPACK), then every gene's values are
// replaced by y - Q Q'y.
#pragma once

#include <string>
#include <vector>

namespace tavix {

// Relative tolerance of the rank check. A covariate is constant when the norm of its
// deviations from its mean is at most this times the norm of its values; collinear when
// the part of its deviations that the covariates above it do not explain has a norm at
// most this times the norm of its deviations.
constexpr double kCollinearTolerance = 1e-8;

class CovariateProjector {
 public:
  enum class Status { kOk, kTooMany, kConstant, kCollinear };

  // covariates[j] holds covariate j's value per sample; all of one length n.
  explicit CovariateProjector(const std::vector<std::vector<double>>& covariates);

  Status status() const { return status_; }
  // The covariate a kConstant or kCollinear status is about (0-based).
  size_t culprit() const { return culprit_; }
  size_t samples() const { return n_; }

  // Replaces each of `count` vectors of n values (stride n apart) by its residuals.
  void residualize(double* y, size_t count) const;

 private:
  size_t n_ = 0, p_ = 0;  // samples; columns with the intercept
  std::vector<double> qr_, tau_;
  Status status_ = Status::kOk;
  size_t culprit_ = 0;
};

// The error text for a status other than kOk (no "ERROR: " prefix): names the covariate.
std::string covariateProblem(const CovariateProjector& p, const std::vector<std::string>& names,
                             const std::string& path);

}  // namespace tavix
