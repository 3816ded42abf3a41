// Pieces shared by the association engines: argument checks, the loading steps, the
// sample-count check, the marker filters, the cis window and the result rows.
#pragma once

#include <string>
#include <vector>

#include "model/gene.h"
#include "model/marker.h"

namespace tavix {

struct MappingData {
  std::vector<Gene> genes;       // expression table order
  std::vector<Marker2> markers;  // located marker table order
};

// The three inputs exist and the four names carry lmar, exp, gen and res; otherwise
// prints the common file-check message.
bool checkMappingFiles(const std::string& markerFile, const std::string& expressionFile,
                       const std::string& coordinateFile, const std::string& resultFile);

// Order of the genes of a mapping command.
enum class GeneOrder {
  kTable,       // expression table order, every line a gene
  kIdentifier,  // identifier order, a later line for an identifier replacing the earlier
};

// The four gene loading steps with their step lines (expression, coordinates, adding
// them, cleaning), with warnings on repeated identifiers and on genes that find no
// coordinates; false after a printed error (also when no gene finds coordinates). With
// `valuesAlike`, the genes keep no values (see readExpressionTable).
bool loadGenes(const std::string& expressionFile, const std::string& coordinateFile,
               GeneOrder order, std::vector<Gene>& genes, bool* valuesAlike = nullptr);

// The marker loading step with its step line, the table parsed on `threads` threads,
// with a warning on repeated marker names; false after a printed error.
bool loadMarkers(const std::string& markerFile, std::vector<Marker2>& markers, int threads = 1);

// Genes in table order, then markers, then the sample-count check; false after a
// printed error.
bool loadMappingData(const std::string& markerFile, const std::string& expressionFile,
                     const std::string& coordinateFile, MappingData& data);

// True when every gene has as many values as every marker has codes; otherwise prints
// an error naming the first gene or marker that differs and both counts.
bool checkSampleCounts(const std::vector<Gene>& genes, const std::vector<Marker2>& markers);
// The same over genes held elsewhere (for example a Transcriptome, in identifier order).
bool checkSampleCounts(const std::vector<const Gene*>& genes, const std::vector<Marker2>& markers);

// Call rate >= crmin, minor-allele frequency >= mafmin, chi-square <= hwchi2max (a value
// that is not a number fails).
inline bool markerPasses(const Marker2& m, float crmin, float mafmin, float hwchi2max) {
  return m.returnCallRate() >= crmin && m.returnMinorProb() >= mafmin &&
         m.returnHWChi2() <= hwchi2max;
}

// Per-marker filter results: 1 when the marker passes.
std::vector<char> filterMarkers(const std::vector<Marker2>& markers, float crmin, float mafmin,
                                float hwchi2max);

// Bounds of a gene's cis window, both inclusive; 64-bit so that no window overflows.
struct CisWindow {
  long long lo, hi;
};
inline CisWindow cisWindow(const Gene& g, int window) {
  return {static_cast<long long>(g.returnGeneStart()) - window,
          static_cast<long long>(g.returnGeneEnd()) + window};
}

// Equal chromosome texts and the position inside the gene's cis window.
inline bool isCisPair(const Gene& g, const Marker2& m, int window) {
  const CisWindow w = cisWindow(g, window);
  return m.markerChrRef() == g.geneChrRef() && m.returnMarkerPosition() >= w.lo &&
         m.returnMarkerPosition() <= w.hi;
}

// Header of the result table (no line feed follows it).
constexpr const char* kResultHeader = "Gene\tGChr\tMarker\tMChr\tPosition\tLocus\tPval";

// Appends "\n" and the row's seven tab-separated fields.
void appendResultRow(std::string& buf, const Gene& g, const Marker2& m, double p);

// Appends the marker columns of a row: identifier, chromosome, position, locus.
void appendMarkerFields(std::string& buf, const Marker2& m);

// "\nAnalyzing data\n" and the scale line of the progress bar.
void printAnalysisHeading();

// "Results were stored in NAME\n\n".
void printResultsStored(const std::string& resultFile);

}  // namespace tavix
