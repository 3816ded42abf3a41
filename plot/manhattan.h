// Manhattan plot: -log10 p along the genome, chromosomes in alternating bands, the
// strongest few rows of each pixel column as points and the rest as binned ink.
#pragma once

#include "plot/plotsettings.h"
#include "plot/resulttable.h"
#include "plot/rowtally.h"
#include "plot/svg.h"

// Points kept per pixel column; the others ink their pixel rows.
constexpr int kManhattanKeep = 3;
// Ink runs per pixel column at most.
constexpr int kManhattanRuns = 8;

// Draws the plot into svg; false after an error (printed).
bool drawManhattan(const ResultTable& table, const PlotSettings& s, RowTally& tally, Svg& svg);
