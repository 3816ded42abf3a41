// Colours and mark sizes shared by the plots.
#pragma once

constexpr const char* kPointColours[2] = {"#1f4e9c", "#5b9bd5"};  // alternate chromosomes
constexpr const char* kInkColours[2] = {"#8fa9d6", "#b9d3ee"};
constexpr const char* kZeroColour = "#d62728";  // p = 0 rows, drawn at the top
constexpr const char* kBandFill = "#e3e3e3";
constexpr const char* kLineColour = "#c0392b";
constexpr const char* kGeneColour = "#333333";
constexpr int kLocusColourCount = 8;
constexpr const char* kLocusColours[kLocusColourCount] = {
    "#1f77b4", "#ff7f0e", "#2ca02c", "#9467bd", "#8c564b", "#e377c2", "#17becf", "#bcbd22"};
constexpr double kDotWidth = 5;   // diameter of a point in pixels
constexpr double kZeroWidth = 6;  // side of a p = 0 square
