// The markers a chunk can test: a first reading gathers what the chunk plan and the
// checks over the whole table need (no genotypes kept), a second stores only the rows
// within the cis windows of the chunk's genes, so that a chunk's memory follows its
// share of the markers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chunk/chunkplan.h"
#include "model/gene.h"
#include "model/marker.h"
#include "model/markerinput.h"
#include "util/skippedrows.h"

namespace tavix {

// Every marker of the table without its genotypes.
struct MarkerSketch {
  std::vector<std::string> chrNames;  // by number, in order of first appearance
  std::vector<int> chr;               // per marker in table order: chromosome number
  std::vector<int> position;
  std::vector<char> passes;  // 1 when the marker passes the filters
  std::vector<uint64_t> nameHashes;
  // The markers checkSampleCounts needs to report a sample-count mismatch as the run
  // holding every marker does: the first marker when there is no gene, then the first
  // whose count differs.
  std::vector<Marker2> countCheck;
  // Each chromosome's markers together, positions ascending: the cis scan of a gene then
  // reaches exactly the markers of its window.
  bool sorted = true;
};

// Reads every row of the table once, checking its fields; false after a printed error.
bool sketchMarkers(const std::string& markerFile, const std::vector<Gene>& genes, float crmin,
                   float mafmin, float hwchi2max, MarkerSketch& sketch, SkippedRows& skipped);

// Per gene, the passing markers of its cis window; the sketch must be sorted.
std::vector<uint64_t> windowCounts(const std::vector<Gene>& genes, const MarkerSketch& sketch,
                                   int window);

// Keeps the rows within the cis window of some gene of `range`.
MarkerKeep windowKeep(const std::vector<Gene>& genes, GeneRange range, int window);

// The warning on repeated marker names of a run holding every marker, from the hashes of
// every name; the names are found through a further reading, needed only when a hash
// repeats. False after a printed error.
bool warnRepeatedMarkerNames(const std::string& markerFile, std::vector<uint64_t> nameHashes);

}  // namespace tavix
