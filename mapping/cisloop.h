// The analysis loop of the cis engine: every gene against the markers its cis scan
// reaches, tested with the ranked Kruskal-Wallis test, rows in gene then table order.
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
#include "stats/kwsampleorder.h"
#include "util/console.h"
#include "util/outfile.h"

namespace tavix {

// The markers gene g is tested against, in table order: from the start marker until the
// first marker beyond the window or on another chromosome, skipping filtered ones.
void cisCandidates(const Gene& g, const std::vector<Marker2>& markers,
                   const StartMarkerIndex& index, const std::vector<char>& passes, int window,
                   std::vector<uint32_t>& out);

// Scratch of one cis gene loop: the last gene's markers and ranking.
struct CisScratch {
  std::vector<uint32_t> candidates;
  KwRankedGene ranked;
  KwSampleOrderGene sampleOrder;
};

// Tests gene g (number `local` of its block) against every marker its cis scan reaches:
// counts the tests and failures and appends the rows the rule keeps. With nominal, it
// receives every candidate's p-value under the rule (-1 for a failed test), whatever
// the output threshold keeps.
void cisGeneRows(const Gene& g, const std::vector<Marker2>& markers, const StartMarkerIndex& index,
                 const std::vector<char>& passes, int window, const PvalueRule& rule,
                 CisScratch& scratch, GeneBlockRows& rows, size_t local,
                 std::vector<double>* nominal = nullptr);

// Writes one row per tested pair to out, advancing bar (when given) once per gene;
// returns the number of rows.
long long cisAnalyze(const MappingData& data, const StartMarkerIndex& index,
                     const std::vector<char>& passes, int window, OutFile& out, ProgressBar* bar);

}  // namespace tavix
