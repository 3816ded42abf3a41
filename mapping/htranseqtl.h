// Engine of the command htranseqtl: markers in a gene's cis window tested against
// the gene's partners in an interaction network.
#pragma once

#include <string>

#include "mapping/mapsettings.h"

namespace tavix {

// Runs the hypothesis-driven trans analysis; returns 0 on success, 1 after a reported error.
int transeqtlProcessH(const MappingSettings& s);
int transeqtlProcessH(std::string markerFile, std::string expressionFile,
                      std::string coordinateFile, std::string resultFile, int window, float crmin,
                      float mafmin, float hwchi2max, std::string graphFile);

}  // namespace tavix
