/*
 * Holds the loading steps and row formatting that the mapping commands share. loadGenes reads
 * expression, optionally keeps one gene per identifier, then joins coordinates; loadMarkers reads
 * located markers. checkSampleCounts requires every gene and marker to match the first in sample
 * count. Each step prints a step line before and a done mark after, and returns false at the first
 * error so the caller can stop. The append helpers build tab-separated rows that begin with a line
 * feed, so a table is its header followed by rows with no trailing line feed.
 */
#include "mapping/mapcommon.h"

#include <algorithm>
#include <map>
#include <utility>

#include "mapping/joinchecks.h"
#include "model/mapinput.h"
#include "util/console.h"
#include "util/error.h"
#include "util/filecheck.h"
#include "util/fmtnum.h"
#include "util/outfile.h"
#include "util/repeatednames.h"

namespace tavix {

bool checkMappingFiles(const std::string& markerFile, const std::string& expressionFile,
                       const std::string& coordinateFile, const std::string& resultFile) {
  if (!FileCheck()
           .input(markerFile, {"lmar"})
           .input(expressionFile, {"exp"})
           .input(coordinateFile, {"gen"})
           .output(resultFile, {"res"})
           .passed())
    return false;
  // After the extension checks pass, a result path that would overwrite any input is refused.
  return !outputClobbersInput(resultFile, {markerFile, expressionFile, coordinateFile});
}

namespace {

// Keeps the last gene of each identifier, in identifier order.
void keepLastByIdentifier(std::vector<Gene>& genes) {
  // Indices are sorted instead of genes, and stable_sort keeps rows of one identifier in file
  // order, so the last of each run is the last row in the file. Example: rows A, B, A give order
  // 0, 2, 1, and rows 2 and 1 are kept.
  std::vector<size_t> order(genes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return genes[a].geneIDRef() < genes[b].geneIDRef(); });
  std::vector<Gene> kept;
  for (size_t k = 0; k < order.size(); ++k) {
    const bool lastOfRun = k + 1 == order.size() ||
                           genes[order[k + 1]].geneIDRef() != genes[order[k]].geneIDRef();
    // Genes are moved out of the original vector, which the swap then discards.
    if (lastOfRun) kept.push_back(std::move(genes[order[k]]));
  }
  genes.swap(kept);
}

}  // namespace

bool loadGenes(const std::string& expressionFile, const std::string& coordinateFile,
               GeneOrder order, std::vector<Gene>& genes, bool* valuesAlike) {
  printStepLine("Reading expression data");
  SkippedRows skipped;
  if (!readExpressionTable(expressionFile, genes, &skipped, valuesAlike)) return false;
  printStepDone();
  skipped.report(expressionFile);
  // The warning comes before deduplication, while the repeats are still present.
  warnRepeatedGenes(genes, expressionFile, order == GeneOrder::kIdentifier);
  if (order == GeneOrder::kIdentifier) keepLastByIdentifier(genes);
  std::map<std::string, std::string> coords;
  printStepLine("Reading gene coordinates");
  // Reset so that skips in the coordinate table are not added to the expression table's.
  skipped = {};
  RepeatedNames repeated;
  if (!readCoordinateTable(coordinateFile, coords, &skipped, &repeated)) return false;
  printStepDone();
  skipped.report(coordinateFile);
  repeated.warn("gene identifier", coordinateFile, "; the later line of each wins.");
  printStepLine("Adding gene coordinates to expression");
  attachCoordinates(genes, coords);
  printStepDone();
  // This check runs after the join, because it reads each gene's chromosome.
  if (!checkCoordinatesFound(genes, expressionFile, coordinateFile)) return false;
  printStepLine("Cleaning memory");
  // Swapping with a temporary frees the map's nodes at this step.
  std::map<std::string, std::string>().swap(coords);
  printStepDone();
  return true;
}

bool loadMarkers(const std::string& markerFile, std::vector<Marker2>& markers, int threads) {
  printStepLine("Reading genomic data");
  SkippedRows skipped;
  if (!readLocatedMarkers(markerFile, markers, threads, &skipped)) return false;
  printStepDone();
  skipped.report(markerFile);
  warnRepeatedMarkers(markers, markerFile);
  // The flush makes the loading warnings reach the console before later output.
  consoleStream().flush();
  return true;
}

bool loadMappingData(const std::string& markerFile, const std::string& expressionFile,
                     const std::string& coordinateFile, MappingData& data) {
  // Evaluation short-circuits: markers are not read if genes fail, and sample counts are checked
  // only after both load. Table order keeps repeated identifiers as separate rows.
  return loadGenes(expressionFile, coordinateFile, GeneOrder::kTable, data.genes) &&
         loadMarkers(markerFile, data.markers) && checkSampleCounts(data.genes, data.markers);
}

std::vector<char> filterMarkers(const std::vector<Marker2>& markers, float crmin, float mafmin,
                                float hwchi2max) {
  std::vector<char> passes(markers.size());
  for (size_t i = 0; i < markers.size(); ++i)
    passes[i] = markerPasses(markers[i], crmin, mafmin, hwchi2max);
  return passes;
}

bool checkSampleCounts(const std::vector<Gene>& genes, const std::vector<Marker2>& markers) {
  std::vector<const Gene*> view;
  view.reserve(genes.size());
  for (const Gene& g : genes) view.push_back(&g);
  return checkSampleCounts(view, markers);
}

bool checkSampleCounts(const std::vector<const Gene*>& genes, const std::vector<Marker2>& markers) {
  // Past this line, at least one side is non-empty, so its element 0 exists.
  if (genes.empty() && markers.empty()) return true;
  // The first gene (or, without genes, the first marker) sets the sample count.
  const bool byGene = !genes.empty();
  // Example: if the first gene has 50 values, a marker with 48 codes fails, and the message names
  // both.
  const size_t want = byGene ? genes[0]->returnGeneExp().size() : markers[0].codes().size();
  const std::string ref = byGene ? "gene " + genes[0]->geneIDRef() + " has " +
                                       std::to_string(want) + " expression values"
                                 : "marker " + markers[0].markerIDRef() + " has " +
                                       std::to_string(want) + " genotype codes";
  // Genes are checked before markers, and only the first mismatch is reported.
  for (const Gene* g : genes) {
    if (g->returnGeneExp().size() == want) continue;
    consoleLine(errorText("Gene " + g->geneIDRef() + " has " +
                          std::to_string(g->returnGeneExp().size()) + " expression values, but " +
                          ref + "."));
    return false;
  }
  for (const Marker2& m : markers) {
    if (m.codes().size() == want) continue;
    consoleLine(errorText("Marker " + m.markerIDRef() + " has " + std::to_string(m.codes().size()) +
                          " genotype codes, but " + ref + "."));
    return false;
  }
  return true;
}

void appendMarkerFields(std::string& buf, const Marker2& m) {
  buf += m.markerIDRef();
  buf += '\t';
  buf += m.markerChrRef();
  buf += '\t';
  appendInt(buf, m.returnMarkerPosition());
  buf += '\t';
  appendInt(buf, m.returnMarkerLocus());
}

// Row fields: gene identifier, gene chromosome, the four marker fields, then the p-value.
void appendResultRow(std::string& buf, const Gene& g, const Marker2& m, double p) {
  buf += '\n';
  buf += g.geneIDRef();
  buf += '\t';
  buf += g.geneChrRef();
  buf += '\t';
  appendMarkerFields(buf, m);
  buf += '\t';
  appendDouble(buf, p);
}

void printAnalysisHeading() {
  consoleText("\nAnalyzing data\n");
  consoleText(kProgressScale);
  consoleText("\n");
}

void printResultsStored(const std::string& resultFile) {
  // Without building a text: the table is complete, and must not fail now.
  consoleText("Results were stored in ");
  consoleText(resultFile);
  consoleLine("\n");
}

}  // namespace tavix
