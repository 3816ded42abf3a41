// Quantiles of many p-values in bounded memory: a histogram of -log10 p fine enough
// for the picture, the smallest p-values kept exactly, and an exact middle found by a
// second look at the one or two linear bins that hold it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace tavix {

class QuantileBins {
 public:
  static constexpr int kYPerUnit = 256;           // histogram bins per unit of -log10 p
  static constexpr int kYBins = 330 * kYPerUnit;  // -log10 of the smallest double is < 324
  static constexpr int kPBins = 1 << 16;          // linear bins of p over (0, 1], cache-sized
  static constexpr int kExact = 2048;             // smallest p-values kept exactly

  QuantileBins();

  // Counts one p-value, 0 < p <= 1.
  void add(double p);
  long long count() const { return count_; }

  // The kept smallest p-values, ascending.
  std::vector<double> smallest() const;

  // Calls f(first, last, y) for every non-empty histogram bin from the smallest p up,
  // after the first `skip` p-values: ranks first..last (1-based among the p-values,
  // ascending p) share the bin's centre y.
  template <typename F>
  void forEachBin(long long skip, F&& f) const;

  // Linear bin of p and the rank of its first value among all p-values (1-based).
  static int pBin(double p);
  long long firstRankOfPBin(int bin) const { return before_[bin] + 1; }
  // The linear bin holding the p-value of rank r (1 <= r <= count).
  int pBinOfRank(long long r) const;

 private:
  long long count_ = 0;
  std::vector<std::uint32_t> yHist_;
  std::vector<std::uint64_t> pHist_;
  mutable std::vector<long long> before_;  // counts below each linear bin, built on demand
  mutable bool prefixed_ = false;
  std::vector<double> heap_;  // max-heap of the smallest p-values
  void buildPrefix() const;
};

// The p-values of given ranks, found by a second pass that keeps only the values of
// their linear bins.
class RankFinder {
 public:
  // Ranks among the p-values of bins (1-based, ascending p).
  RankFinder(const QuantileBins& bins, std::vector<long long> ranks);
  // Offers a p-value of the second pass.
  void add(double p);
  // The p-value of the i-th requested rank.
  double value(size_t i) const;

 private:
  std::vector<long long> ranks_;
  std::vector<int> bins_;
  std::vector<long long> first_;  // rank of the first value in each bin
  std::map<int, std::map<double, long long>> seen_;
};

template <typename F>
void QuantileBins::forEachBin(long long skip, F&& f) const {
  long long rank = 0;
  for (int b = kYBins - 1; b >= 0; --b) {
    const long long n = yHist_[b];
    if (n == 0) continue;
    long long first = rank + 1, last = rank + n;
    rank = last;
    if (last <= skip) continue;
    if (first <= skip) first = skip + 1;
    f(first, last, (b + 0.5) / kYPerUnit);
  }
}

}  // namespace tavix
