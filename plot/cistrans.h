// Cis-trans map: marker position against gene position for the rows below a cut, one
// point per small cell of the picture (the strongest), so cis pairs form the diagonal
// and trans hotspots form columns.
#pragma once

#include "plot/plotsettings.h"
#include "plot/resulttable.h"
#include "plot/rowtally.h"
#include "plot/svg.h"

namespace tavix {

// Side of the square cells that hold one point each, in pixels.
constexpr int kCisTransCell = 3;

// Largest file with any number of contigs (a unit test checks the worst case).
constexpr long long kCisTransMaxBytes = 8 << 20;

// Draws the plot into svg; false after an error (printed).
bool drawCisTrans(const ResultTable& table, const PlotSettings& s, RowTally& tally, Svg& svg);

}  // namespace tavix
