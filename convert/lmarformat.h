// Engine of the command lmarformat: writes a located marker table, text or binary, in
// the other form (or the same one, rewritten).
#pragma once

#include <string>

#include "model/markerfile.h"
#include "util/setting.h"

namespace tavix {

// Settings of lmarformat; the initial values are the defaults.
struct LmarFormatSettings {
  std::string inputFile;
  std::string outputFile;
  Setting<MarkerFormat> format{MarkerFormat::kBinary, "binary"};  // form of the table written
};

// Returns 0 on success, 1 after a reported error.
int convertMarkerTable(const LmarFormatSettings& s);

}  // namespace tavix
