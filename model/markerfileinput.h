// The readers of the located marker table on its binary form: what markerinput.h's
// readers do when the file starts with the binary magic. Each prints "\nERROR: ..." and
// returns false on a failure.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/marker.h"
#include "model/markerinput.h"

namespace tavix {

// True, after printing the error, for a compressed file holding a binary table: it is
// never read as text.
bool refusedCompressedBinary(const std::string& path);

bool readBinaryMarkerSamples(const std::string& path, std::vector<std::string>& samples);

// Blocks the keep rejects as a whole are never read; blocks are read on `threads` threads.
bool readBinaryMarkers(const std::string& path, std::vector<Marker2>& markers, int threads,
                       const MarkerKeep* keep);

bool forEachBinaryMarker(const std::string& path, const std::function<bool(Marker2&&)>& fn);

}  // namespace tavix
