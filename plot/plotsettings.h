// Settings of the plot command and their defaults, in one place.
#pragma once

#include <string>

#include "util/setting.h"

namespace tavix {

constexpr double kManhattanCut = 1e-3;   // rows below are points, the rest is binned
constexpr double kCisTransLevel = 0.05;  // cistrans draws rows below this over the tests
constexpr double kDefaultSig = 5e-8;     // the genome-wide line

struct PlotSettings {
  std::string in, out = "default.svg", type, gene, gin, pcol, title;
  std::string min, lead;              // region: located marker table for r², and its lead marker
  Setting<long long> ntests{-1, ""};  // tests behind the table; -1 (not given): its p-values
  double cut = 0;                     // 0: the type's default
  double sig = kDefaultSig;
};

// The cut in force for a plot type.
inline double cutFor(const PlotSettings& s, double typeDefault) {
  return s.cut > 0 ? s.cut : typeDefault;
}

}  // namespace tavix
