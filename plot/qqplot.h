// QQ plot: observed against expected -log10 p, the 95 % band of the order statistics
// and the genomic inflation factor, from binned quantiles.
#pragma once

#include "plot/plotsettings.h"
#include "plot/resulttable.h"
#include "plot/rowtally.h"
#include "plot/svg.h"

namespace tavix {

// Draws the plot into svg; false after an error (printed).
bool drawQQ(const ResultTable& table, const PlotSettings& s, RowTally& tally, Svg& svg);

// Lambda from the two middle p-values (equal for an odd count): the mean of their 1-df
// chi-square values over the chi-square median.
double lambdaFromMiddle(double pLow, double pHigh);

}  // namespace tavix
