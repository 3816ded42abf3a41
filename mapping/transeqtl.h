// Engine of the command transeqtl: every gene against every marker outside its cis window.
#pragma once

#include <string>

#include "mapping/mapsettings.h"

namespace tavix {

// Runs the trans analysis; returns 0 on success, 1 after a reported error.
int transeqtlProcess(const MappingSettings& s);
int transeqtlProcess(std::string markerFile, std::string expressionFile, std::string coordinateFile,
                     std::string resultFile, int window, float crmin, float mafmin,
                     float hwchi2max);

}  // namespace tavix
