// The analysis loop of the trans engine: every gene against every marker outside its cis
// window that passes the filters, tested with the ranked Kruskal-Wallis test, rows in
// gene then table order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mapping/generows.h"
#include "mapping/mapcommon.h"
#include "mapping/markerindex.h"
#include "mapping/pvaluerule.h"
#include "stats/kwfast.h"
#include "util/console.h"
#include "util/outfile.h"

namespace tavix {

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
  KwRankedGene ranked;
};

// The linear path for gene g (number `local` of its block): tests it against every
// passing marker outside its cis window, counts the tests and failures and appends the
// rows the rule keeps.
void transGeneRows(const Gene& g, const std::vector<Marker2>& markers, const StartMarkerIndex& chrs,
                   const PassingMarkers& passing, int window, const PvalueRule& rule,
                   TransScratch& scratch, GeneBlockRows& rows, size_t local);

// The linear path over every gene on opt.threads threads: writes the rows opt.rule keeps
// to out, advancing bar (when given) once per gene; returns the counts.
MapCounts transAnalyze(const MappingData& data, const StartMarkerIndex& chrs,
                       const PassingMarkers& passing, int window, const ScanOptions& opt,
                       OutFile& out, ProgressBar* bar);

// Every row, one thread; returns the number of rows.
inline long long transAnalyze(const MappingData& data, const StartMarkerIndex& chrs,
                              const PassingMarkers& passing, int window, OutFile& out,
                              ProgressBar* bar) {
  return transAnalyze(data, chrs, passing, window, ScanOptions{}, out, bar).rows;
}

}  // namespace tavix
