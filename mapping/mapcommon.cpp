#include "mapping/mapcommon.h"

#include <iostream>
#include <map>

#include "model/mapinput.h"
#include "util/console.h"
#include "util/fmtnum.h"
#include "util/outfile.h"
#include "util/routinefun.h"

bool checkMappingFiles(const std::string& markerFile, const std::string& expressionFile,
                       const std::string& coordinateFile, const std::string& resultFile) {
  const bool ok = fileExists(markerFile) && fileExists(expressionFile) &&
                  fileExists(coordinateFile) && fextch(markerFile, "lmar") &&
                  fextch(expressionFile, "exp") && fextch(coordinateFile, "gen") &&
                  fextch(resultFile, "res");
  if (!ok) {
    printFileCheckError();
    return false;
  }
  return !outputClobbersInput(resultFile, {markerFile, expressionFile, coordinateFile});
}

bool loadMappingData(const std::string& markerFile, const std::string& expressionFile,
                     const std::string& coordinateFile, MappingData& data) {
  printStepLine("Reading expression data");
  if (!readExpressionTable(expressionFile, data.genes)) return false;
  printStepDone();
  std::map<std::string, std::string> coords;
  printStepLine("Reading gene coordinates");
  if (!readCoordinateTable(coordinateFile, coords)) return false;
  printStepDone();
  printStepLine("Adding gene coordinates to expression");
  attachCoordinates(data.genes, coords);
  printStepDone();
  printStepLine("Cleaning memory");
  std::map<std::string, std::string>().swap(coords);
  printStepDone();
  printStepLine("Reading genomic data");
  if (!readLocatedMarkers(markerFile, data.markers)) return false;
  printStepDone();
  std::cout.flush();
  return checkSampleCounts(data.genes, data.markers);
}

bool checkSampleCounts(const std::vector<Gene>& genes, const std::vector<Marker2>& markers) {
  std::vector<const Gene*> view;
  view.reserve(genes.size());
  for (const Gene& g : genes) view.push_back(&g);
  return checkSampleCounts(view, markers);
}

bool checkSampleCounts(const std::vector<const Gene*>& genes,
                       const std::vector<Marker2>& markers) {
  if (genes.empty() && markers.empty()) return true;
  // The first gene (or, without genes, the first marker) sets the sample count.
  const bool byGene = !genes.empty();
  const size_t want =
      byGene ? genes[0]->returnGeneExp().size() : markers[0].returnGenotypes().size();
  const std::string ref =
      byGene ? "gene " + genes[0]->geneIDRef() + " has " + std::to_string(want) +
                   " expression values"
             : "marker " + markers[0].markerIDRef() + " has " + std::to_string(want) +
                   " genotype codes";
  for (const Gene* g : genes) {
    if (g->returnGeneExp().size() == want) continue;
    std::cout << "ERROR: Gene " << g->geneIDRef() << " has " << g->returnGeneExp().size()
              << " expression values, but " << ref << "." << std::endl;
    return false;
  }
  for (const Marker2& m : markers) {
    if (m.returnGenotypes().size() == want) continue;
    std::cout << "ERROR: Marker " << m.markerIDRef() << " has " << m.returnGenotypes().size()
              << " genotype codes, but " << ref << "." << std::endl;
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

void printAnalysisHeading() { std::cout << "\nAnalyzing data\n" << kProgressScale << "\n"; }

void printResultsStored(const std::string& resultFile) {
  std::cout << "Results were stored in " << resultFile << "\n" << std::endl;
}
