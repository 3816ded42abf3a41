/*
 * A first pass of add() fills a fine histogram of -log10 p for drawing, a linear histogram of p
 * for ranks, and a bounded max-heap of the smallest values. RankFinder then uses prefix counts of
 * the linear histogram to find the bin of each requested rank. In a second pass it keeps only the
 * values in those bins, in sorted maps, so exact order statistics come back without storing every
 * value.
 */
#include "plot/qqbins.h"

#include <algorithm>
#include <cmath>

namespace tavix {

QuantileBins::QuantileBins() : yHist_(kYBins, 0), pHist_(kPBins, 0) {}

int QuantileBins::pBin(double p) {
  // p = 1 gives kPBins and is clamped into the last bin; p = 0.5 gives bin 32768.
  const int b = static_cast<int>(p * kPBins);
  return b >= kPBins ? kPBins - 1 : b;
}

void QuantileBins::add(double p) {
  ++count_;
  prefixed_ = false;
  // Needs p > 0; e.g. p = 0.01 gives bin 2 × 256 = 512, and anything past the range joins the last
  // bin.
  const int y = static_cast<int>(-std::log10(p) * kYPerUnit);
  ++yHist_[y >= kYBins ? kYBins - 1 : y];
  ++pHist_[pBin(p)];
  if (heap_.size() < static_cast<size_t>(kExact)) {
    heap_.push_back(p);
    std::push_heap(heap_.begin(), heap_.end());
  } else if (p < heap_.front()) {
    std::pop_heap(heap_.begin(), heap_.end());
    heap_.back() = p;
    std::push_heap(heap_.begin(), heap_.end());
  }
}

std::vector<double> QuantileBins::smallest() const {
  std::vector<double> v = heap_;
  std::sort(v.begin(), v.end());
  return v;
}

void QuantileBins::buildPrefix() const {
  if (prefixed_) return;
  // before_[b] counts the values in bins below b; histogram counts 3, 0, 5 give 0, 3, 3.
  before_.assign(kPBins, 0);
  long long sum = 0;
  for (int b = 0; b < kPBins; ++b) {
    before_[b] = sum;
    sum += static_cast<long long>(pHist_[b]);
  }
  prefixed_ = true;
}

int QuantileBins::pBinOfRank(long long r) const {
  buildPrefix();
  // The last bin whose first rank is at most r and that holds values.
  int b = static_cast<int>(std::upper_bound(before_.begin(), before_.end(), r - 1) -
                           before_.begin()) -
          1;
  while (b > 0 && pHist_[b] == 0) --b;
  return b < 0 ? 0 : b;
}

RankFinder::RankFinder(const QuantileBins& bins, std::vector<long long> ranks)
    : ranks_(std::move(ranks)) {
  for (long long r : ranks_) {
    const int b = bins.pBinOfRank(r);
    bins_.push_back(b);
    first_.push_back(bins.firstRankOfPBin(b));
    // Creating an empty map per bin is what makes add() keep values of these bins only.
    seen_[b];
  }
}

void RankFinder::add(double p) {
  auto it = seen_.find(QuantileBins::pBin(p));
  if (it != seen_.end()) ++it->second[p];
}

double RankFinder::value(size_t i) const {
  const auto& values = seen_.at(bins_[i]);
  long long rank = first_[i];
  for (const auto& [p, n] : values) {
    // Walks the bin's values in ascending order, adding their counts to the bin's first rank until
    // the requested rank falls inside one value's run.
    if (ranks_[i] < rank + n) return p;
    rank += n;
  }
  return values.empty() ? 0 : values.rbegin()->first;
}

}  // namespace tavix
