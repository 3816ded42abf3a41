/*
 * Runs Brent's minimiser over a bracket [a, b] that shrinks every step. x holds the best point, w
 * the second best and v the previous w. Their values fit a parabola whose step is taken when it
 * lands inside the bracket and is under half the step before last; otherwise a golden-section step
 * goes into the larger side.
 */
#include "stats/optimize.h"

#include <cmath>

namespace tavix {

double Brent_fmin(double a, double b, double (*f)(double, const logLParams&), const logLParams& P,
                  double tol) {
  // Golden-section fraction, (3 - sqrt 5) / 2, about 0.382.
  const double c = (3.0 - std::sqrt(5.0)) * 0.5;
  const double eps = std::sqrt(kDoubleEpsilon);

  double v = a + c * (b - a);
  double w = v, x = v;
  double d = 0.0, e = 0.0;
  double fx = f(x, P);
  double fv = fx, fw = fx;
  const double tol3 = tol / 3.0;

  for (;;) {
    const double xm = (a + b) * 0.5;
    const double tol1 = eps * std::fabs(x) + tol3;
    const double t2 = tol1 * 2.0;
    // Stops once the whole bracket lies within 2 * tol1 of x.
    if (std::fabs(x - xm) <= t2 - (b - a) * 0.5) break;

    double p = 0.0, q = 0.0, r = 0.0;
    if (std::fabs(e) > tol1) {
      r = (x - w) * (fx - fv);
      q = (x - v) * (fx - fw);
      p = (x - v) * q - (x - w) * r;
      q = (q - r) * 2.0;
      if (q > 0.0) p = -p;
      else q = -q;
      r = e;
      e = d;
    }

    double u;
    if (std::fabs(p) >= std::fabs(q * r * 0.5) || p <= q * (a - x) || p >= q * (b - x)) {
      e = x < xm ? b - x : a - x;
      d = c * e;
    } else {
      d = p / q;
      u = x + d;
      if (u - a < t2 || b - u < t2) {
        d = tol1;
        if (x >= xm) d = -d;
      }
    }

    // Steps are never shorter than tol1, so no two evaluations fall closer than the tolerance.
    if (std::fabs(d) >= tol1) u = x + d;
    else if (d > 0.0) u = x + tol1;
    else u = x - tol1;
    const double fu = f(u, P);

    if (fu <= fx) {
      if (u < x) b = x;
      else a = x;
      v = w;
      fv = fw;
      w = x;
      fw = fx;
      x = u;
      fx = fu;
    } else {
      if (u < x) a = u;
      else b = u;
      if (fu <= fw || w == x) {
        v = w;
        fv = fw;
        w = u;
        fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u;
        fv = fu;
      }
    }
  }
  return x;
}

}  // namespace tavix
