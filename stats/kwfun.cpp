/*
 * Computes the Kruskal-Wallis test by counting ranks directly. plainSums gives each participating
 * sample (nonzero code) the mid-rank among participants and collects per-code rank sums and tie
 * sizes. kwStatFromSums and kwPvalue then turn S, T, N and k into H through kwStatistic and
 * kwScale. kruskalwallis and kwPvalue print the failure text when report is set, while
 * kwStatisticPlain only returns a KwStat.
 */
#include "stats/kwfun.h"

#include <cmath>
#include <map>
#include <utility>

#include "stats/statfun.h"
#include "util/console.h"
#include "util/error.h"

namespace tavix {

void kwPrintFailure() {
  consoleText("\n");
  consoleText(errorText("Function error in Kruskal-Wallis one-way analysis of variance\n"));
}

KwScale kwScale(long long N) {
  const double n = static_cast<double>(N);
  // For N = 4 this gives {4, 60, 20}: n, n^3 - n and n^2 + n.
  return {n, std::pow(n, 3) - n, n * n + n};
}

double kwPvalue(double S, double T, long long N, int k, bool report) {
  double H;
  if (!kwStatistic(S, T, kwScale(N), k, H)) {
    if (report) kwPrintFailure();
    return -1;
  }
  // A two-group test has one degree of freedom.
  return chisqCDF(H, k - 1);
}

KwStat kwStatFromSums(double S, double T, long long N, int k) {
  KwStat r;
  r.df = k - 1;
  r.ok = kwStatistic(S, T, kwScale(N), k, r.H);
  return r;
}

namespace {

// S, T, N and k by counting ranks; false when the vectors differ in length.
bool plainSums(const std::vector<double>& values, const std::vector<short>& codes, double& S,
               double& T, long long& N, int& k) {
  if (values.size() != codes.size()) return false;
  const size_t n = codes.size();
  std::map<short, std::pair<double, long long>> groups;  // code -> rank sum, size
  std::map<double, long long> ties;                      // tied value -> tie size
  N = 0;
  for (size_t i = 0; i < n; ++i) {
    // A missing sample takes no rank and is skipped below too, so it never shifts another sample's
    // rank.
    if (codes[i] == 0) continue;
    ++N;
    long long less = 0, equal = 0;
    for (size_t j = 0; j < n; ++j) {
      if (codes[j] == 0) continue;
      if (values[j] < values[i]) ++less;
      if (values[j] == values[i]) ++equal;
    }
    double rank = 1.0 + static_cast<double>(less);
    if (equal > 1) {
      // Mid-rank of a tie: values {5, 5, 7} give each 5 the rank 1 + 0 + 1 * 0.5 = 1.5.
      rank = rank + static_cast<double>(equal - 1) * 0.5;
      // Keyed by value, so each tie adds t^3 - t once, summed in ascending value order.
      ties[values[i]] = equal;
    }
    auto& g = groups[codes[i]];
    g.first += rank;
    ++g.second;
  }
  S = 0;
  // The map walks codes in ascending order, fixing the order of the floating-point sum.
  for (const auto& [code, g] : groups) S += g.first * g.first / static_cast<double>(g.second);
  T = 0;
  for (const auto& [value, t] : ties) {
    const double td = static_cast<double>(t);
    T += std::pow(td, 3) - td;
  }
  k = static_cast<int>(groups.size());
  return true;
}

}  // namespace

KwStat kwStatisticPlain(const std::vector<double>& values, const std::vector<short>& codes) {
  double S, T;
  long long N;
  int k;
  // A length mismatch yields a default KwStat with ok false.
  if (!plainSums(values, codes, S, T, N, k)) return {};
  return kwStatFromSums(S, T, N, k);
}

double kruskalwallis(const std::vector<double>& values, const std::vector<short>& codes,
                     bool report) {
  double S, T;
  long long N;
  int k;
  if (!plainSums(values, codes, S, T, N, k)) {
    if (report) kwPrintFailure();
    return -1;
  }
  return kwPvalue(S, T, N, k, report);
}

}  // namespace tavix
