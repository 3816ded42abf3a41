/*
 * Runs the hypothesis-driven trans scan. For each gene that has passing markers in its cis window,
 * every such marker is tested against that gene and against each of its network partners. One row
 * is written per marker and partner, carrying both p-values. Expression, coordinates, network and
 * markers are loaded first; the partner lists are then resolved to gene numbers in identifier
 * order. Partners' rankings are cached, so each gene is ranked at most once however often it is
 * named.
 */
#include "mapping/transeqtlProcessH.h"

#include <cstdint>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mapping/ciskernel.h"
#include "mapping/mapcommon.h"
#include "mapping/markerindex.h"
#include "mapping/network.h"
#include "model/mapinput.h"
#include "stats/kwfast.h"
#include "util/console.h"
#include "util/fmtnum.h"
#include "util/outfile.h"
#include "util/routinefun.h"

namespace {

// Rows put the partner gene first (IGene), then the window gene (OGene) and the marker. The window
// gene's p-value goes in OPval and the partner's in IPval.
constexpr const char* kHResultHeader =
    "IGene\tIGChr\tOGene\tOGChr\tMarker\tMChr\tPosition\tLocus\tOPval\tIPval";

// Expression by identifier (a later line wins), then the coordinates, which a later
// expression line would otherwise reset.
bool loadGenes(const std::string& expressionFile, const std::string& coordinateFile,
               Transcriptome& genes) {
  printStepLine("Reading expression data");
  const bool read = forEachExpressionLine(
      expressionFile, [&](std::string_view id, std::vector<double>& values) {
        genes.setGeneParameters(values, std::string(id));
      });
  if (!read) return false;
  printStepDone();
  std::map<std::string, std::string> coords;
  printStepLine("Reading gene coordinates");
  if (!readCoordinateTable(coordinateFile, coords)) return false;
  printStepDone();
  printStepLine("Adding gene coordinates to expression");
  for (const auto& [id, gene] : genes.returnTranscriptomeMap()) {
    const auto it = coords.find(id);
    // An identifier absent from the coordinate table is parsed from an empty string. Only an entry
    // of exactly three fields sets a position: chromosome, then two whole numbers.
    const std::vector<std::string> f = parsestr(it == coords.end() ? "" : it->second, '\t');
    // The entry exists, so this changes a record and never the map's shape.
    if (f.size() == 3) genes.setGenePosition(id, f[0], strtoi(f[1]), strtoi(f[2]));
  }
  printStepDone();
  printStepLine("Cleaning memory");
  // Swapping with an empty map releases the coordinate table's memory before the analysis starts.
  std::map<std::string, std::string>().swap(coords);
  printStepDone();
  return true;
}

// Each gene's partners resolved once to gene numbers (identifier order), in partner-list
// order; partners without an expression line are left out.
std::vector<std::vector<uint32_t>> resolvePartners(const std::vector<const Gene*>& genes,
                                                   const InteractionNetwork& network) {
  // The keys view the identifiers held by the Gene records, so this map is valid only while the
  // transcriptome lives.
  std::unordered_map<std::string_view, uint32_t> number;
  number.reserve(genes.size());
  for (size_t i = 0; i < genes.size(); ++i)
    number.emplace(genes[i]->geneIDRef(), static_cast<uint32_t>(i));
  std::vector<std::vector<uint32_t>> partners(genes.size());
  for (size_t i = 0; i < genes.size(); ++i) {
    for (const std::string& id : network.partners(genes[i]->geneIDRef())) {
      const auto it = number.find(id);
      // A partner with no expression line has no gene number and is skipped. Any repeated name in
      // the network list is kept as often as it occurs.
      if (it != number.end()) partners[i].push_back(it->second);
    }
  }
  return partners;
}

// Genes ranked on first use and kept: a gene is ranked once however many window genes
// name it as a partner.
class RankedGenes {
 public:
  // Holds a reference to the gene list, which must outlive this cache. ranked_ starts with one
  // empty slot per gene number.
  explicit RankedGenes(const std::vector<const Gene*>& genes)
      : genes_(genes), ranked_(genes.size()) {}
  // i must be a gene number below genes.size(). The first call ranks the expression into a new
  // slot; later calls return that same ranking.
  const KwRankedGene& get(uint32_t i) {
    if (!ranked_[i]) {
      ranked_[i] = std::make_unique<KwRankedGene>();
      kwRankGene(genes_[i]->returnGeneExp(), *ranked_[i]);
    }
    return *ranked_[i];
  }

 private:
  const std::vector<const Gene*>& genes_;
  std::vector<std::unique_ptr<KwRankedGene>> ranked_;
};

void appendHRow(std::string& buf, const Gene& partner, const Gene& w, const Marker2& m,
                double pWindow, double pPartner) {
  // Each row starts with its own newline, so the header needs no trailing one.
  buf += '\n';
  buf += partner.geneIDRef();
  buf += '\t';
  buf += partner.geneChrRef();
  buf += '\t';
  buf += w.geneIDRef();
  buf += '\t';
  buf += w.geneChrRef();
  buf += '\t';
  appendMarkerFields(buf, m);
  buf += '\t';
  appendDouble(buf, pWindow);
  buf += '\t';
  appendDouble(buf, pPartner);
}

}  // namespace

int transeqtlProcessH(const MappingSettings& s) {
  return transeqtlProcessH(s.markerFile, s.expressionFile, s.coordinateFile, s.resultFile,
                           s.window, s.crmin, s.mafmin, s.hwchi2max, s.graphFile);
}

int transeqtlProcessH(std::string markerFile, std::string expressionFile,
                      std::string coordinateFile, std::string resultFile, int window, float crmin,
                      float mafmin, float hwchi2max, std::string graphFile) {
  try {
    // The network file must exist and carry the gra extension before the other inputs are checked.
    if (!fileExists(graphFile) || !fextch(graphFile, "gra")) {
      printFileCheckError();
      return kExitError;
    }
    // The graph file is included in the clobber check, so the result cannot overwrite the network
    // either.
    if (!checkMappingFiles(markerFile, expressionFile, coordinateFile, resultFile) ||
        outputClobbersInput(resultFile, {graphFile}))
      return kExitError;
    OutFile out;
    // Opening the result before any reading makes an unwritable path fail before the slow loads.
    if (!out.open(resultFile)) return kExitError;
    std::cout << "\nRUNNING HYPOTHESIS DRIVEN TRANS-eQTL ANALYSIS USING\n"
                 "KRUSKAL-WALLIS ONE-WAY ANALYSIS OF VARIANCE\n";
    Transcriptome transcriptome;
    if (!loadGenes(expressionFile, coordinateFile, transcriptome)) return kExitError;
    InteractionNetwork network;
    printStepLine("Reading interaction network");
    if (!readNetwork(graphFile, network)) return kExitError;
    printStepDone();
    std::vector<Marker2> markers;
    printStepLine("Reading genomic data");
    if (!readLocatedMarkers(markerFile, markers)) return kExitError;
    printStepDone();
    std::cout.flush();

    std::vector<const Gene*> genes;  // identifier order
    genes.reserve(transcriptome.returnTranscriptomeMap().size());
    for (const auto& entry : transcriptome.returnTranscriptomeMap()) genes.push_back(&entry.second);
    // Genes and markers must agree on sample counts before any test pairs an expression vector
    // with a genotype vector.
    if (!checkSampleCounts(genes, markers)) return kExitError;
    const std::vector<std::vector<uint32_t>> partners = resolvePartners(genes, network);
    const StartMarkerIndex index(markers);
    const std::vector<char> passes = filterMarkers(markers, crmin, mafmin, hwchi2max);

    printAnalysisHeading();
    out.buf() += kHResultHeader;
    ProgressBar bar(static_cast<float>(genes.size()));
    RankedGenes ranked(genes);
    KwRankedGene scratch;
    std::vector<uint32_t> candidates;
    for (uint32_t w = 0; w < genes.size(); ++w) {
      bar.advance();
      const Gene& g = *genes[w];
      // Refills candidates with indices into markers for this gene's cis window. A gene with none
      // writes nothing and its ranking is never computed.
      cisCandidates(g, markers, index, passes, window, candidates);
      if (candidates.empty()) continue;
      const std::vector<uint32_t>& mine = partners[w];
      // A gene with partners is itself a partner of theirs, so keep its ranking.
      const KwRankedGene* rw = &scratch;
      if (mine.empty()) {
        // A gene without partners is ranked into the shared scratch, so no cached slot is created
        // for it.
        kwRankGene(g.returnGeneExp(), scratch);
      } else {
        rw = &ranked.get(w);
      }
      for (uint32_t i : candidates) {
        const Marker2& m = markers[i];
        // The window gene's p-value depends only on the marker, so it is computed once and reused
        // for every partner row.
        const double pWindow = kwTestRanked(*rw, m.returnGenotypes());
        for (uint32_t p : mine) {
          const double pPartner = kwTestRanked(ranked.get(p), m.returnGenotypes());
          appendHRow(out.buf(), *genes[p], g, m, pWindow, pPartner);
          // Flushing after each row keeps the output buffer bounded however many partners a gene
          // has.
          out.flushIfFull();
        }
      }
    }
    ProgressBar::finish();
    // Close can fail on the final write, which then turns a finished scan into an error exit.
    if (!out.close()) return kExitError;
    printResultsStored(resultFile);
    return kExitOk;
  } catch (const std::exception& e) {
    printException(e);
    return kExitError;
  }
}
