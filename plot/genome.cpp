/*
 * ChromIndex gives chromosome names small ids. GenomeLayout then sorts the chromosomes that have a
 * span and gives each an origin pixel on one shared scale, so pixel() is one multiply and add per
 * position.
 */
#include "plot/genome.h"

#include <algorithm>

#include "util/chromorder.h"

namespace tavix {

int ChromIndex::find(std::string_view name) const {
  auto it = ids_.find(name);
  return it == ids_.end() ? -1 : it->second;
}

int ChromIndex::intern(std::string_view name) {
  auto it = ids_.find(name);
  if (it != ids_.end()) return it->second;
  // names_ is a deque, so growing it never moves the stored strings; the string_view key of ids_
  // points at this copy, not at the caller's name.
  names_.emplace_back(name);
  const int id = static_cast<int>(names_.size()) - 1;
  ids_.emplace(names_.back(), id);
  return id;
}

GenomeLayout::GenomeLayout(const ChromIndex& index, const std::vector<ChromSpan>& spans,
                           double start, double width, double gap)
    : spans_(spans) {
  spans_.resize(index.size());
  rank_.assign(index.size(), -1);
  origin_.assign(index.size(), start);
  for (int id = 0; id < index.size(); ++id)
    if (spans_[id].seen()) order_.push_back(id);
  std::sort(order_.begin(), order_.end(),
            [&](int a, int b) { return compareString(index.name(a), index.name(b)) < 0; });
  // All gaps together take at most half the width.
  if (!order_.empty()) gap = std::min(gap, width / (2.0 * order_.size()));
  double total = 0;
  for (int id : order_) total += static_cast<double>(spans_[id].hi - spans_[id].lo);
  const double free = width - gap * (order_.empty() ? 0 : order_.size() - 1);
  // Seven spans of 1000 bp, width 724 and gap 4 leave free 700 and a scale of 0.1.
  scale_ = total > 0 && free > 0 ? free / total : 0;
  // Without any extent the chromosomes share the width evenly.
  const double even = order_.empty() ? 0 : (width - gap * (order_.size() - 1)) / order_.size();
  double x = start;
  for (size_t r = 0; r < order_.size(); ++r) {
    const int id = order_[r];
    rank_[id] = static_cast<int>(r);
    if (scale_ > 0) {
      // Puts the span's smallest position at x.
      origin_[id] = x - scale_ * spans_[id].lo;
      x += scale_ * (spans_[id].hi - spans_[id].lo) + gap;
    } else {
      // With scale 0, pixel() returns origin, so each chromosome sits at the middle of its even
      // share.
      origin_[id] = x + even / 2;
      x += even + gap;
    }
  }
}

}  // namespace tavix
