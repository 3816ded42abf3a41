// The plot command: checks its settings and files, draws one plot of a result table
// and writes it as one SVG file.
#pragma once

#include "plot/plotsettings.h"

namespace tavix {

// Runs the command; returns the exit status.
int plotResults(const PlotSettings& s);

}  // namespace tavix
