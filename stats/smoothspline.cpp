#include "stats/smoothspline.h"

#include <cmath>
#include <stdexcept>

namespace tavix {

namespace {

constexpr int kOrder = 4;
// R integrates the product of two linear pieces with 0.333 for 1/3; kept for agreement.
constexpr double kThird = 0.3330;
// R's search of spar: interval, tolerances and its longest run.
constexpr double kSparLow = -1.5, kSparHigh = 1.5, kSparTol = 1e-4, kSparEps = 2e-8;
constexpr int kSparMaxIter = 500;
// The squared inverse of the golden ratio.
constexpr double kGold = 0.381966011250105151795413165634;

// Values of the k B-splines of order k that are nonzero on [t[left], t[left + 1]] at x
// (de Boor's recurrence), B(left - k + 1) first.
void bsplineValues(const std::vector<double>& t, int k, double x, int left, double* b) {
  double dl[kOrder], dr[kOrder];
  b[0] = 1;
  for (int j = 0; j < k - 1; ++j) {
    dr[j] = t[left + j + 1] - x;
    dl[j] = x - t[left - j];
    double saved = 0;
    for (int r = 0; r <= j; ++r) {
      const double term = b[r] / (dr[r] + dl[j - r]);
      b[r] = saved + dr[r] * term;
      saved = dl[j - r] * term;
    }
    b[j + 1] = saved;
  }
}

// v / d, 0 over an empty knot span (its B-spline is 0 there).
double over(double v, double d) { return d > 0 ? v / d : 0; }

// Second derivatives at x of the four cubic B-splines nonzero on interval left, from the
// piece of that interval (also at its right end).
void bsplineSecond(const std::vector<double>& t, double x, int left, double* d2) {
  double h[2];
  bsplineValues(t, 2, x, left, h);
  auto linear = [&](int m) { return m == left - 1 ? h[0] : m == left ? h[1] : 0.0; };
  auto slope3 = [&](int m) {
    return 2 * (over(linear(m), t[m + 2] - t[m]) - over(linear(m + 1), t[m + 3] - t[m + 1]));
  };
  for (int a = 0; a < kOrder; ++a) {
    const int j = left - 3 + a;
    d2[a] = 3 * (over(slope3(j), t[j + 3] - t[j]) - over(slope3(j + 1), t[j + 4] - t[j + 1]));
  }
}

// The interval of x: the last left with t[left] <= x below the end, the last one at it.
int intervalOf(const std::vector<double>& t, int nk, double x) {
  int left = nk - 1;
  while (left > kOrder - 1 && t[left] > x) --left;
  return left;
}

// Solves the penalised least squares for one smoothing parameter; coefficients and df.
class PenalisedFit {
 public:
  PenalisedFit(const std::vector<double>& x, const std::vector<double>& y) : n_(x.size()) {
    const double lo = x.front(), range = x.back() - x.front();
    std::vector<double> xs(n_);
    for (size_t i = 0; i < n_; ++i) xs[i] = (x[i] - lo) / range;
    t_.assign(3, xs.front());
    t_.insert(t_.end(), xs.begin(), xs.end());
    t_.insert(t_.end(), 3, xs.back());
    nk_ = static_cast<int>(n_) + 2;
    xtx_.assign(nk_ * nk_, 0);
    sigma_.assign(nk_ * nk_, 0);
    xty_.assign(nk_, 0);
    basis_.resize(n_ * kOrder);
    first_.resize(n_);
    for (size_t i = 0; i < n_; ++i) {
      const int left = intervalOf(t_, nk_, xs[i]);
      double* b = &basis_[i * kOrder];
      bsplineValues(t_, kOrder, xs[i], left, b);
      first_[i] = left - 3;
      for (int a = 0; a < kOrder; ++a) {
        xty_[first_[i] + a] += y[i] * b[a];
        for (int c = 0; c < kOrder; ++c) xtx_[(first_[i] + a) * nk_ + first_[i] + c] += b[a] * b[c];
      }
    }
    for (int left = kOrder - 1; left < nk_; ++left) {
      const double w = t_[left + 1] - t_[left];
      if (!(w > 0)) continue;
      double y1[kOrder], y2[kOrder];
      bsplineSecond(t_, t_[left], left, y1);
      bsplineSecond(t_, t_[left + 1], left, y2);
      for (int a = 0; a < kOrder; ++a) y2[a] -= y1[a];
      for (int a = 0; a < kOrder; ++a)
        for (int c = 0; c < kOrder; ++c)
          sigma_[(left - 3 + a) * nk_ + left - 3 + c] += w * (y1[a] * y1[c] +
                                                              (y2[a] * y1[c] + y2[c] * y1[a]) * .5 +
                                                              y2[a] * y2[c] * kThird);
    }
    double t1 = 0, t2 = 0;
    for (int i = 2; i < nk_ - 3; ++i) {
      t1 += xtx_[i * nk_ + i];
      t2 += sigma_[i * nk_ + i];
    }
    ratio_ = t1 / t2;
  }

  // Fits at spar; returns the trace of the smoother matrix.
  double fit(double spar) {
    const double lambda = ratio_ * std::pow(16., spar * 6. - 2.);
    const int m = nk_;
    std::vector<double> a(m * m);
    for (int i = 0; i < m * m; ++i) a[i] = xtx_[i] + lambda * sigma_[i];
    // Cholesky a = L L' in the lower triangle.
    for (int j = 0; j < m; ++j) {
      double d = a[j * m + j];
      for (int k = 0; k < j; ++k) d -= a[j * m + k] * a[j * m + k];
      if (!(d > 0)) throw std::runtime_error("smoothing spline: matrix not positive definite");
      d = std::sqrt(d);
      a[j * m + j] = d;
      for (int i = j + 1; i < m; ++i) {
        double s = a[i * m + j];
        for (int k = 0; k < j; ++k) s -= a[i * m + k] * a[j * m + k];
        a[i * m + j] = s / d;
      }
    }
    auto solve = [&](std::vector<double>& v) {
      for (int i = 0; i < m; ++i) {
        double s = v[i];
        for (int k = 0; k < i; ++k) s -= a[i * m + k] * v[k];
        v[i] = s / a[i * m + i];
      }
      for (int i = m; i-- > 0;) {
        double s = v[i];
        for (int k = i + 1; k < m; ++k) s -= a[k * m + i] * v[k];
        v[i] = s / a[i * m + i];
      }
    };
    coef_ = xty_;
    solve(coef_);
    double df = 0;
    std::vector<double> v(m);
    for (size_t i = 0; i < n_; ++i) {
      std::fill(v.begin(), v.end(), 0.0);
      for (int c = 0; c < kOrder; ++c) v[first_[i] + c] = basis_[i * kOrder + c];
      solve(v);
      double lev = 0;
      for (int c = 0; c < kOrder; ++c) lev += basis_[i * kOrder + c] * v[first_[i] + c];
      df += lev;
    }
    return df;
  }

  // Fitted values of the last fit.
  std::vector<double> fitted() const {
    std::vector<double> out(n_);
    for (size_t i = 0; i < n_; ++i) {
      double s = 0;
      for (int c = 0; c < kOrder; ++c) s += basis_[i * kOrder + c] * coef_[first_[i] + c];
      out[i] = s;
    }
    return out;
  }

 private:
  size_t n_;
  int nk_ = 0;
  std::vector<double> t_, xtx_, sigma_, xty_, basis_, coef_;
  std::vector<int> first_;
  double ratio_ = 1;
};

}  // namespace

std::vector<double> smoothSplineDf(const std::vector<double>& x, const std::vector<double>& y,
                                   double df) {
  if (x.size() < 4 || x.size() != y.size())
    throw std::invalid_argument("smoothing spline: at least four points needed");
  PenalisedFit fit(x, y);
  auto crit = [&](double spar) {
    const double d = df - fit.fit(spar);
    return 3 + d * d;
  };
  // Forsythe, Malcolm and Moler's minimiser, step for step as R runs it.
  double a = kSparLow, b = kSparHigh;
  double v = a + kGold * (b - a), w = v, x0 = v;
  double d = 0, e = 0;
  double fx = crit(x0), fv = fx, fw = fx;
  for (int iter = 1;; ++iter) {
    const double xm = (a + b) * .5;
    const double tol1 = kSparEps * std::fabs(x0) + kSparTol / 3.;
    const double tol2 = tol1 * 2.;
    if (std::fabs(x0 - xm) <= tol2 - (b - a) * .5 || iter > kSparMaxIter) break;
    bool golden = true;
    if (std::fabs(e) > tol1) {
      double r = (x0 - w) * (fx - fv);
      double q = (x0 - v) * (fx - fw);
      double p = (x0 - v) * q - (x0 - w) * r;
      q = (q - r) * 2.;
      if (q > 0.) p = -p;
      q = std::fabs(q);
      r = e;
      e = d;
      if (!(std::fabs(p) >= std::fabs(.5 * q * r) || q == 0.) && !(p <= q * (a - x0)) &&
          !(p >= q * (b - x0))) {
        d = p / q;
        const double u = x0 + d;
        if (u - a < tol2 || b - u < tol2) d = std::copysign(tol1, xm - x0);
        golden = false;
      }
    }
    if (golden) {
      e = x0 >= xm ? a - x0 : b - x0;
      d = kGold * e;
    }
    const double u = x0 + (std::fabs(d) >= tol1 ? d : std::copysign(tol1, d));
    double fu = crit(u);
    if (!std::isfinite(fu)) fu = 2e100;
    if (fu <= fx) {
      if (u >= x0) a = x0;
      else b = x0;
      v = w;
      fv = fw;
      w = x0;
      fw = fx;
      x0 = u;
      fx = fu;
    } else {
      if (u < x0) a = u;
      else b = u;
      if (fu <= fw || w == x0) {
        v = w;
        fv = fw;
        w = u;
        fw = fu;
      } else if (fu <= fv || v == x0 || v == w) {
        v = u;
        fv = fu;
      }
    }
  }
  return fit.fitted();
}

}  // namespace tavix
