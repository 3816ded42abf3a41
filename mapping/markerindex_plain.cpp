/*
 * Scans the table from the top for the first row whose chromosome text equals chr exactly and
 * whose position is at least lo.
 */
#include "mapping/markerindex_plain.h"

namespace tavix {

size_t findStartMarkerPlain(const std::vector<Marker2>& markers, const std::string& chr,
                            long long lo) {
  for (size_t i = 0; i < markers.size(); ++i) {
    if (markers[i].markerChrRef() == chr && markers[i].returnMarkerPosition() >= lo) return i;
  }
  return markers.size();
}

}  // namespace tavix
