/*
 * Builds, once, per-chromosome lists of marker rows with running maxima of their positions, then
 * answers start-marker queries by binary search on those maxima. Chromosome texts are numbered in
 * order of first appearance, and each marker's number is kept for chrOf.
 */
#include "mapping/markerindex.h"

#include <algorithm>

namespace tavix {

StartMarkerIndex::StartMarkerIndex(const std::vector<Marker2>& markers) : size_(markers.size()) {
  markerChr_.resize(markers.size());
  for (size_t i = 0; i < markers.size(); ++i) {
    // try_emplace hands the next number only to a text not yet seen; added then creates its Chrom.
    const auto [it, added] = ids_.try_emplace(markers[i].markerChrRef(),
                                              static_cast<int>(chroms_.size()));
    if (added) chroms_.emplace_back();
    Chrom& c = chroms_[it->second];
    const int pos = markers[i].returnMarkerPosition();
    c.marker.push_back(static_cast<uint32_t>(i));
    // Positions 30, 10, 40 give maxima 30, 30, 40.
    c.runningMax.push_back(c.runningMax.empty() ? pos : std::max(c.runningMax.back(), pos));
    markerChr_[i] = it->second;
  }
}

int StartMarkerIndex::chrId(const std::string& chr) const {
  const auto it = ids_.find(chr);
  return it == ids_.end() ? -1 : it->second;
}

size_t StartMarkerIndex::find(const std::string& chr, long long lo) const {
  const int id = chrId(chr);
  if (id < 0) return size_;
  const Chrom& c = chroms_[id];
  // With maxima 30, 30, 40 and lo 35 this lands on the third entry, the marker at 40; comparing as
  // long long keeps bounds outside the int range correct.
  const auto it = std::lower_bound(c.runningMax.begin(), c.runningMax.end(), lo,
                                   [](int v, long long bound) { return v < bound; });
  // No marker on the chromosome reaches lo: the table size, as the plain scan gives.
  if (it == c.runningMax.end()) return size_;
  return c.marker[static_cast<size_t>(it - c.runningMax.begin())];
}

}  // namespace tavix
