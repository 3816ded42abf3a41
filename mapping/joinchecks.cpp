/*
 * Checks after loading how the expression, coordinate and marker tables join, writing each finding
 * as one console line. Only checkCoordinatesFound can stop a run, when no gene has coordinates;
 * the other checks only warn. A gene counts as having coordinates when its chromosome is
 * non-empty, and genes without one are left out of the chromosome check. Repeated names are found
 * and reported through findRepeated.
 */
#include "mapping/joinchecks.h"

#include <algorithm>

#include "util/console.h"
#include "util/error.h"
#include "util/repeatednames.h"

namespace tavix {

namespace {

// Genes named in a warning.
constexpr size_t kShown = 3;

}  // namespace

bool checkCoordinatesFound(const std::vector<Gene>& genes, const std::string& expressionFile,
                           const std::string& coordinateFile) {
  size_t found = 0;
  const Gene* firstWithout = nullptr;
  for (const Gene& g : genes) {
    if (!g.geneChrRef().empty()) ++found;
    else if (!firstWithout) firstWithout = &g;
  }
  // Half or more passes silently: 2 of 4 passes, while 1 of 3 warns. Past this line at least one
  // gene lacks coordinates, so firstWithout is set.
  if (genes.empty() || 2 * found >= genes.size()) return true;
  if (found == 0) {
    consoleLine(errorText("No gene of " + expressionFile + " finds coordinates in " +
                          coordinateFile + " (the first is " + firstWithout->geneIDRef() +
                          "): a line needs the gene identifier as " + expressionFile +
                          " writes it, the chromosome, start and end, separated by tabs."));
    return false;
  }
  consoleLine("WARNING: Only " + std::to_string(found) + " of " + std::to_string(genes.size()) +
              " genes of " + expressionFile + " find coordinates in " + coordinateFile +
              " (the first without is " + firstWithout->geneIDRef() +
              "); a gene without coordinates has no cis markers.");
  return true;
}

void warnRepeatedGenes(const std::vector<Gene>& genes, const std::string& expressionFile,
                       bool laterKept) {
  // laterKept matches the kIdentifier order, under which loadGenes keeps only the last row of each
  // identifier.
  findRepeated(genes.size(), [&](size_t i) -> const std::string& { return genes[i].geneIDRef(); })
      .warn("gene identifier", expressionFile,
            laterKept ? "; the later row of each is kept."
                      : "; their result rows cannot be told apart.");
}

void warnRepeatedMarkers(const std::vector<Marker2>& markers, const std::string& markerFile) {
  findRepeated(markers.size(), [&](size_t i) -> const std::string& {
    return markers[i].markerIDRef();
  }).warn("marker name", markerFile, "; their result rows cannot be told apart.");
}

void warnAbsentChromosomes(const std::vector<Gene>& genes,
                           const std::unordered_set<std::string>& markerChrs,
                           const std::string& firstMarkerChr, const std::string& coordinateFile,
                           const std::string& markerFile) {
  // Without marker chromosomes there is nothing to compare against.
  if (markerChrs.empty()) return;
  size_t withChr = 0, absent = 0;
  std::string shown;
  for (const Gene& g : genes) {
    if (g.geneChrRef().empty()) continue;
    ++withChr;
    if (markerChrs.count(g.geneChrRef())) continue;
    // Every absent gene is counted, but only the first kShown are named: 4 absent gives three
    // names followed by ", ...".
    if (++absent <= kShown)
      shown += (shown.empty() ? "" : ", ") + g.geneIDRef() + " on " + g.geneChrRef();
  }
  if (absent == 0) return;
  // When every gene with a chromosome is absent, the cause is probably naming, so one sample of
  // each side is shown instead of a list. withChr is non-zero here because absent is.
  if (absent == withChr) {
    std::string geneChr;
    for (const Gene& g : genes)
      if (!g.geneChrRef().empty()) {
        geneChr = g.geneChrRef();
        break;
      }
    consoleLine("WARNING: No gene chromosome of " + coordinateFile + " (such as " + geneChr +
                ") is a marker chromosome of " + markerFile + " (such as " + firstMarkerChr +
                "); no gene has cis markers. Check that both files name chromosomes alike.");
    return;
  }
  if (absent > kShown) shown += ", ...";
  consoleLine("WARNING: " + std::to_string(absent) + (absent == 1 ? " gene" : " genes") + " of " +
              coordinateFile + (absent == 1 ? " lies" : " lie") + " on chromosomes that " +
              markerFile + " does not have (" + shown +
              "); they have no cis markers. Check that both files name chromosomes alike.");
}

void warnAbsentChromosomes(const std::vector<Gene>& genes, const std::vector<Marker2>& markers,
                           const std::string& coordinateFile, const std::string& markerFile) {
  if (markers.empty()) return;
  std::unordered_set<std::string> markerChrs;
  const std::string* last = nullptr;
  for (const Marker2& m : markers) {
    // Consecutive markers on one chromosome skip the insert; the set still merges a chromosome
    // that recurs later.
    if (last && *last == m.markerChrRef()) continue;
    last = &m.markerChrRef();
    markerChrs.insert(*last);
  }
  // The first marker's chromosome is the sample shown in the all-absent warning.
  warnAbsentChromosomes(genes, markerChrs, markers.front().markerChrRef(), coordinateFile,
                        markerFile);
}

}  // namespace tavix
