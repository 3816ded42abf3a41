/*
 * Computes Storey's q-values for p-values in any order and prints the pi0 line. The p-values are
 * binned into lambda counts and pi0 is estimated from them. A Benjamini-Hochberg pass over the
 * ascending order is then scaled by pi0, and each result is written back at its value's original
 * position.
 */
#include "correction/formulas.h"

#include <algorithm>
#include <string>

#include "util/console.h"
#include "util/fmtnum.h"

namespace tavix {

std::vector<double> storeyQValues(const std::vector<double>& p, Pi0Method method,
                                  Pi0Estimate* pi0) {
  LambdaCounts counts;
  for (double v : p) counts.add(v);
  // The tests passed equal the count of p-values, so estimatePi0's fallback for a table holding
  // only its smallest p-values never fires here.
  const Pi0Estimate e = estimatePi0(counts, counts.tests(), method);
  if (pi0) *pi0 = e;
  std::vector<size_t> order(p.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return p[a] < p[b]; });
  std::vector<double> q(p.size());
  fdrPass(
      order.size(), counts.tests(), [&](size_t i) { return p[order[i]]; },
      [&](size_t i, double v) { q[order[i]] = qValue(v, e.pi0); });
  return q;
}

void printPi0(const Pi0Estimate& e, Pi0Method method) {
  if (!e.fallback.empty())
    consoleLine("WARNING: pi0 cannot be estimated (" + e.fallback + "): pi0 = 1 is used.");
  std::string line = std::string("pi0 (") + pi0MethodName(method) + "): ";
  appendDouble(line, e.pi0);
  consoleLine(line);
}

}  // namespace tavix
