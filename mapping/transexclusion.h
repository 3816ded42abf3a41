// transeqtl's -exclude: how much of the gene's own chromosome a trans scan leaves out.
#pragma once

#include <string>

#include "mapping/mapsettings.h"

namespace tavix {

// What -exclude takes, and its check (empty: the cis window alone).
inline constexpr const char* kExcludeWants =
    "a whole number of base pairs, or chromosome for the gene's whole chromosome";
bool validExclude(const std::string& text);

// The half-width of the span left out around each gene: the larger of -window and the
// -exclude distance; with -exclude chromosome a span no chromosome position leaves.
int transWindow(const MappingSettings& s);

}  // namespace tavix
