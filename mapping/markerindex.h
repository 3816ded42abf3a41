// The start marker of a gene's cis scan: the first marker, in table order, whose
// chromosome text equals the gene's and whose position is at least the window's lower
// bound. The index answers in logarithmic time and gives exactly the marker of the
// plain scan, whatever the order of the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/marker.h"

namespace tavix {

class StartMarkerIndex {
 public:
  explicit StartMarkerIndex(const std::vector<Marker2>& markers);

  // Same answer as findStartMarkerPlain (markerindex_plain.h) on the indexed table.
  size_t find(const std::string& chr, long long lo) const;

  // Chromosome number of marker i; equal numbers mean equal chromosome texts.
  int chrOf(size_t i) const { return markerChr_[i]; }

  // Chromosome number of a text; -1 when no marker carries it.
  int chrId(const std::string& chr) const;

 private:
  // One chromosome's markers in table order with the running maximum of their
  // positions: the first entry whose running maximum reaches lo is the first marker
  // whose own position reaches it, and the running maximum is sorted.
  struct Chrom {
    std::vector<uint32_t> marker;
    std::vector<int> runningMax;
  };
  std::unordered_map<std::string, int> ids_;
  std::vector<Chrom> chroms_;
  std::vector<int> markerChr_;
  size_t size_;
};

}  // namespace tavix
