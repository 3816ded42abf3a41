/*
 * Pick round axis values with niceTicks and niceCeiling, and place the title, box, grid, notes and
 * legend at fixed pixel offsets from a PlotArea. Notes and the legend share the rows 30 and 17
 * pixels above the area's top.
 */
#include "plot/frame.h"

#include <cmath>

namespace tavix {

std::vector<double> niceTicks(double lo, double hi, int wanted) {
  std::vector<double> ticks;
  // An empty or reversed range, or no ticks wanted, gives the single tick lo.
  if (!(hi > lo) || wanted < 1) {
    ticks.push_back(lo);
    return ticks;
  }
  const double raw = (hi - lo) / wanted;
  const double mag = std::pow(10, std::floor(std::log10(raw)));
  double step = mag;
  // Takes the first of 1, 2, 5 or 10 times the power of ten below raw that reaches raw: 0 to 7.3
  // with 6 wanted gives raw 1.22, step 2, ticks 0, 2, 4, 6.
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * mag * 1.0000001) {
      step = m * mag;
      break;
    }
  for (double t = std::ceil(lo / step - 1e-9) * step; t <= hi + step * 1e-9; t += step)
    ticks.push_back(std::fabs(t) < step * 1e-9 ? 0 : t);
  return ticks;
}

double niceCeiling(double v) {
  // Above 10 the result is the next whole number: 12.3 gives 13, and 12 stays 12.
  if (v > 10) return std::ceil(v - 1e-9);
  const double mag = std::pow(10, std::floor(std::log10(v)));
  // Uses the same steps as niceTicks with 2.5 added: 2.2 gives 2.5 and 7.3 gives 10.
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (v <= m * mag * 1.0000001) return m * mag;
  return 10 * mag;
}

std::string tickLabel(double v) {
  std::string s;
  appendFixed(s, v, 6);
  return s;
}

void drawTitle(Svg& svg, const PlotArea& a, const std::string& title) {
  svg.text(a.left, a.top - 46, title, "start", "font-size=\"15\" font-weight=\"bold\"");
}

void drawAxes(Svg& svg, const PlotArea& a, const std::vector<Tick>& xTicks,
              const std::vector<Tick>& yTicks, const std::string& xLabel,
              const std::string& yLabel) {
  for (const Tick& t : yTicks) {
    svg.line(a.left, t.first, a.right(), t.first, "#e6e6e6");
    svg.line(a.left - 5, t.first, a.left, t.first, "black");
    svg.text(a.left - 8, t.first + 4, t.second, "end");
  }
  for (const Tick& t : xTicks) {
    svg.line(t.first, a.bottom(), t.first, a.bottom() + 5, "black");
    svg.text(t.first, a.bottom() + 18, t.second, "middle");
  }
  svg.rect(a.left, a.top, a.width, a.height, "none", "stroke=\"black\"");
  svg.text(a.left + a.width / 2, a.bottom() + 38, xLabel, "middle");
  // Rotates the y label by -90 degrees about its own anchor so it reads upward.
  std::string rotate = "transform=\"rotate(-90 ";
  appendFixed(rotate, a.left - 42, 1);
  rotate += ' ';
  appendFixed(rotate, a.top + a.height / 2, 1);
  rotate += ")\"";
  svg.text(a.left - 42, a.top + a.height / 2, yLabel, "middle", rotate);
}

void drawNote(Svg& svg, const PlotArea& a, int line, const std::string& text,
              const std::string& attrs) {
  svg.text(a.right(), a.top - 30 + 13 * line, text, "end", attrs);
}

void drawLegend(Svg& svg, const PlotArea& a, const std::string& header,
                const std::vector<LegendEntry>& entries) {
  constexpr double kCharWidth = 6.5;  // of the 12 px sans-serif text, roughly
  const double y = a.top - 17;
  svg.text(a.left, a.top - 30, header, "start", "class=\"legend\"");
  double x = a.left + 4;
  for (const LegendEntry& e : entries) {
    svg.line(x, y - 4, x + 0.1, y - 4, "none", 1, "class=\"key " + e.look + "\"");
    svg.text(x + 9, y, e.label, "start", "class=\"legend\"");
    // Advances by a fixed gap plus an estimated label width: a 3-letter label moves the next
    // swatch 45.5 px to the right.
    x += 26 + kCharWidth * static_cast<double>(e.label.size());
  }
}

}  // namespace tavix
