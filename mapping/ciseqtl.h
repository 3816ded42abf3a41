// Engine of the command ciseqtl: Kruskal-Wallis tests of every gene against the
// markers of its cis window.
#pragma once

#include <string>

#include "mapping/mapsettings.h"

namespace tavix {

// Runs the cis analysis; returns 0 on success, 1 after a reported error.
int ciseqtlProcess(const MappingSettings& s);
int ciseqtlProcess(std::string markerFile, std::string expressionFile, std::string coordinateFile,
                   std::string resultFile, int window, float crmin, float mafmin, float hwchi2max);

}  // namespace tavix
