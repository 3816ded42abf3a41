// The parts every plot shares around its marks: the plot area, the title, axis
// boxes with ticks and labels, and round tick values.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "plot/svg.h"

namespace tavix {

// The rectangle the marks are drawn in, in pixels.
struct PlotArea {
  double left, top, width, height;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

// Round tick values (steps of 1, 2 or 5 times a power of ten) from lo to hi, about
// `wanted` of them.
std::vector<double> niceTicks(double lo, double hi, int wanted);

// The smallest round value at or above v (v > 0): 1, 2, 2.5, 5 or 10 times a power of ten,
// or the next integer above 10.
double niceCeiling(double v);

// A tick: pixel position and label.
using Tick = std::pair<double, std::string>;

// Title line above the area.
void drawTitle(Svg& svg, const PlotArea& a, const std::string& title);

// Box, ticks and labels; y ticks are drawn as light grid lines as well.
void drawAxes(Svg& svg, const PlotArea& a, const std::vector<Tick>& xTicks,
              const std::vector<Tick>& yTicks, const std::string& xLabel,
              const std::string& yLabel);

// Tick label text of a round value.
std::string tickLabel(double v);

// Notes stacked under the title at the right end of the area (counts, lambda, ...);
// attrs are raw extras such as class="lambda".
void drawNote(Svg& svg, const PlotArea& a, int line, const std::string& text,
              const std::string& attrs = "");

// One entry of a legend: the look (classes of the style sheet) of its swatch and its text.
struct LegendEntry {
  std::string look, label;
};

// A legend at the left end above the area: the header, then one row of swatches.
void drawLegend(Svg& svg, const PlotArea& a, const std::string& header,
                const std::vector<LegendEntry>& entries);

}  // namespace tavix
