// The analysis loop of the trans engine: every gene against every marker outside its cis
// window that passes the filters, tested with the ranked Kruskal-Wallis kernel, rows in
// gene then table order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mapping/mapcommon.h"
#include "mapping/markerindex.h"
#include "stats/kwfast.h"
#include "util/console.h"
#include "util/outfile.h"

// Title lines of transeqtl.
constexpr const char* kTransTitle =
    "\nRUNNING TRANS-eQTL ANALYSIS USING\nKRUSKAL-WALLIS ONE-WAY ANALYSIS OF VARIANCE\n";

// The markers that pass the filters, decided once: table index, chromosome number and
// position side by side, so that a gene's walk touches no marker record.
struct PassingMarkers {
  std::vector<uint32_t> index;
  std::vector<int> chr;
  std::vector<int> position;
};

// passes: the per-marker filter results of filterMarkers.
PassingMarkers passingMarkers(const std::vector<Marker2>& markers, const StartMarkerIndex& chrs,
                              const std::vector<char>& passes);

// The passing markers outside g's cis window, in table order.
void transCandidates(const Gene& g, const PassingMarkers& passing, const StartMarkerIndex& chrs,
                     int window, std::vector<uint32_t>& out);

// Scratch of one trans gene loop.
struct TransScratch {
  std::vector<uint32_t> candidates;
  std::vector<double> pvalues;
  KwRankedGene ranked;
};

// Appends the rows of gene g, one per passing marker outside its cis window; returns
// their number.
size_t transGeneRows(const Gene& g, const std::vector<Marker2>& markers,
                     const StartMarkerIndex& chrs, const PassingMarkers& passing, int window,
                     TransScratch& scratch, std::string& rows);

// Writes one row per tested pair to out, advancing bar (when given) once per gene;
// returns the number of rows.
long long transAnalyze(const MappingData& data, const StartMarkerIndex& chrs,
                       const PassingMarkers& passing, int window, OutFile& out, ProgressBar* bar);
