// Manhattan plot: -log10 p along the genome, chromosomes in alternating bands, the
// strongest few rows of each pixel column as points and the rest as binned ink.
#pragma once

#include "plot/plotsettings.h"
#include "plot/resulttable.h"
#include "plot/rowtally.h"
#include "plot/svg.h"

namespace tavix {

// Points kept per pixel column; the others ink their pixel rows.
constexpr int kManhattanKeep = 3;
// Ink runs per pixel column at most.
constexpr int kManhattanRuns = 8;

// Bytes a Manhattan SVG never exceeds, whatever the rows, for up to 100 chromosomes: the
// frame, the bands, and per pixel column its points, one p = 0 mark and its ink runs.
constexpr long long kManhattanMaxBytes = 320 * 1024;
// The bound with any number of chromosomes (each column may then open a group of its own).
constexpr long long kManhattanMaxBytesContigs = 800 * 1024;

// Draws the plot into svg; false after an error (printed).
bool drawManhattan(const ResultTable& table, const PlotSettings& s, RowTally& tally, Svg& svg);

}  // namespace tavix
