// The plain scan for a gene's cis start marker: the reference for StartMarkerIndex.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/marker.h"

namespace tavix {

// Walks the table from its first marker; markers.size() when there is none.
size_t findStartMarkerPlain(const std::vector<Marker2>& markers, const std::string& chr,
                            long long lo);

}  // namespace tavix
