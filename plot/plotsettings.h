// Settings of the plot command and their defaults, in one place.
#pragma once

#include <string>

constexpr double kManhattanCut = 1e-3;  // rows below are points, the rest is binned
constexpr double kCisTransCut = 1e-5;   // rows below are drawn
constexpr double kDefaultSig = 5e-8;    // the genome-wide line

struct PlotSettings {
  std::string in, out = "default.svg", type, gene, gin, pcol, title;
  double ntests = 0;  // 0: the table's own number of p-values
  double cut = 0;     // 0: the type's default
  double sig = kDefaultSig;
};

// The cut in force for a plot type.
inline double cutFor(const PlotSettings& s, double typeDefault) {
  return s.cut > 0 ? s.cut : typeDefault;
}
