// Regional plot: one gene's tested markers on its chromosome, coloured by LD locus,
// with the gene's extent when its coordinates are given.
#pragma once

#include "plot/plotsettings.h"
#include "plot/resulttable.h"
#include "plot/rowtally.h"
#include "plot/svg.h"

namespace tavix {

// Points kept per pixel column; the others ink their pixel rows.
constexpr int kRegionKeep = 8;

// Draws the plot into svg; false after an error (printed).
bool drawRegion(const ResultTable& table, const PlotSettings& s, RowTally& tally, Svg& svg);

}  // namespace tavix
