#include "mapping/mapshell.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <utility>

#include "chunk/chunkrun.h"
#include "mapping/chunkmarkers.h"
#include "mapping/covadjust.h"
#include "mapping/joinchecks.h"
#include "mapping/samplenames.h"
#include "mapping/scanoptions.h"
#include "model/expressioninput.h"
#include "util/console.h"
#include "util/error.h"
#include "util/filecheck.h"
#include "util/outfile.h"

namespace tavix {

namespace {

bool checkFiles(const MappingSettings& s, const std::vector<MappingKernel::Input>& inputs,
                const std::string& geneTable) {
  for (const MappingKernel::Input& in : inputs)
    if (!FileCheck().input(in.path, {in.extension}).passed()) return false;
  if (!checkMappingFiles(s.markerFile, s.expressionFile, s.coordinateFile, s.resultFile) ||
      !checkCovariateFile(s.covariateFile) ||
      !FileCheck().optionalOutput(geneTable, {"res"}).passed())
    return false;
  for (const MappingKernel::Input& in : inputs)
    if (outputClobbersInput(s.resultFile, {in.path}) || outputClobbersInput(geneTable, {in.path}))
      return false;
  if (outputClobbersInput(s.resultFile, {s.covariateFile}) ||
      outputClobbersInput(geneTable,
                          {s.markerFile, s.expressionFile, s.coordinateFile, s.covariateFile}))
    return false;
  if (!geneTable.empty() &&
      (geneTable == s.resultFile || sameExistingFile(geneTable, s.resultFile))) {
    consoleLine(errorText("The per-gene table " + geneTable +
                          " is the same file as the result table " + s.resultFile + "."));
    return false;
  }
  return true;
}

// The genes of a planned chunk that keep their values: its own, and with covariates the
// whole residualising blocks around them and the first block, so that every residual and
// every message is the one of the run that holds every gene.
std::vector<Gene*> genesKeptByChunk(std::vector<Gene>& genes, tavix::GeneRange range,
                                    bool covariates) {
  std::vector<Gene*> kept;
  if (!covariates) {
    for (size_t g = range.begin; g < range.end; ++g) kept.push_back(&genes[g]);
    return kept;
  }
  const size_t block = kCovariateGeneBlock;
  for (size_t g = 0; g < genes.size(); ++g) {
    const size_t b = g / block;
    if (b == 0 ||
        (range.end > range.begin && b >= range.begin / block && b <= (range.end - 1) / block))
      kept.push_back(&genes[g]);
  }
  return kept;
}

// Releases the values of every gene outside `keep`.
void releaseValues(std::vector<Gene>& genes, const std::vector<Gene*>& keep) {
  std::vector<char> kept(genes.size(), 0);
  for (const Gene* g : keep) kept[static_cast<size_t>(g - genes.data())] = 1;
  for (size_t g = 0; g < genes.size(); ++g)
    if (!kept[g]) genes[g].setGeneExp({});
}

// The markers step of a chunk of a windowed kernel: every row read once for the plan and
// the checks over the whole table, then only the rows its genes can test stored. Sets
// `planned` with the chunk's genes when the table is sorted; otherwise every marker is
// stored and the plan is left to the caller. A kernel of own genes only keeps the values
// of `kept` alone; with `deferred` (genes read without values, `valuesAlike` telling
// whether all had as many), the values it needs are read here.
bool loadChunkMarkers(const MappingSettings& s, const MappingKernel& kernel, int threads,
                      MappingData& data, bool deferred, bool valuesAlike,
                      std::optional<tavix::GeneRange>& planned,
                      std::optional<std::vector<Gene*>>& kept) {
  printStepLine("Reading genomic data");
  tavix::MarkerSketch sketch;
  SkippedRows skipped;
  if (!tavix::sketchMarkers(s.markerFile, data.genes, s.crmin, s.mafmin, s.hwchi2max, sketch,
                            skipped))
    return false;
  // The sample-count check needs the values of the genes it would name.
  const bool countsAgree = sketch.countCheck.empty() &&
                           (deferred ? valuesAlike
                                     : std::all_of(data.genes.begin(), data.genes.end(),
                                                   [&](const Gene& g) {
                                                     return g.returnGeneExp().size() ==
                                                            data.genes[0].returnGeneExp().size();
                                                   }));
  if (sketch.sorted) {
    planned = tavix::chunkGenes(
        kernel.windowTests(data.genes, tavix::windowCounts(data.genes, sketch, s.window)),
        s.chunking.chunk, s.chunking.nchunks);
    if (kernel.ownGenesOnly() && countsAgree)
      kept = genesKeptByChunk(data.genes, *planned, !s.covariateFile.empty());
  }
  if (deferred) {
    std::vector<char> want(data.genes.size(), kept ? 0 : 1);
    if (kept)
      for (const Gene* g : *kept) want[static_cast<size_t>(g - data.genes.data())] = 1;
    if (!fillExpressionValues(s.expressionFile, data.genes, want)) return false;
  }
  if (kept) releaseValues(data.genes, *kept);
  if (planned) {
    const MarkerKeep keep = tavix::windowKeep(data.genes, *planned, s.window);
    if (!readLocatedMarkers(s.markerFile, data.markers, threads, nullptr, &keep)) return false;
  } else if (!readLocatedMarkers(s.markerFile, data.markers, threads)) {
    return false;
  }
  printStepDone();
  skipped.report(s.markerFile);
  if (!tavix::warnRepeatedMarkerNames(s.markerFile, std::move(sketch.nameHashes))) return false;
  consoleStream().flush();
  if ((!countsAgree && !checkSampleCounts(data.genes, sketch.countCheck)) ||
      !checkSampleNames(s.markerFile, s.expressionFile))
    return false;
  std::unordered_set<std::string> chrs(sketch.chrNames.begin(), sketch.chrNames.end());
  if (!sketch.chrNames.empty())
    warnAbsentChromosomes(data.genes, chrs, sketch.chrNames[0], s.coordinateFile, s.markerFile);
  return true;
}

bool load(const MappingSettings& s, MappingKernel& kernel, int threads, MappingData& data,
          std::optional<tavix::GeneRange>& planned) {
  const bool chunked = kernel.windowed() && s.chunking.active() && s.chunking.nchunks > 1;
  // A chunk of own genes reads the values of its genes alone, after the plan.
  const bool deferred = chunked && kernel.ownGenesOnly() && kernel.geneOrder() == GeneOrder::kTable;
  bool valuesAlike = true;
  if (!loadGenes(s.expressionFile, s.coordinateFile, kernel.geneOrder(), data.genes,
                 deferred ? &valuesAlike : nullptr) ||
      !kernel.load(s))
    return false;
  if (!chunked) {
    if (!loadMarkers(s.markerFile, data.markers, threads) ||
        !checkSampleCounts(data.genes, data.markers) ||
        !checkSampleNames(s.markerFile, s.expressionFile))
      return false;
    warnAbsentChromosomes(data.genes, data.markers, s.coordinateFile, s.markerFile);
    return regressOutCovariatesIfGiven(s.covariateFile, s.expressionFile, data.genes);
  }
  std::optional<std::vector<Gene*>> kept;
  if (!loadChunkMarkers(s, kernel, threads, data, deferred, valuesAlike, planned, kept))
    return false;
  if (!kept) return regressOutCovariatesIfGiven(s.covariateFile, s.expressionFile, data.genes);
  if (!s.covariateFile.empty()) {
    if (!regressOutCovariates(s.covariateFile, s.expressionFile, *kept)) return false;
    releaseValues(data.genes, genesKeptByChunk(data.genes, *planned, false));
  }
  return true;
}

}  // namespace

int runMapping(const MappingSettings& s, MappingKernel& kernel) {
  const ScanOptions opt = scanOptionsOf(s);
  if (!kernel.checkSettings(s)) return kExitError;
  const std::string geneTable = kernel.geneTable(s);
  if (!checkFiles(s, kernel.inputs(s), geneTable) ||
      !tavix::checkChunkSettings(s.chunking, s.resultFile))
    return kExitError;
  OutFile out, geneOut;
  if (!out.open(s.resultFile, opt.threads) ||
      (!geneTable.empty() && !geneOut.open(geneTable, opt.threads)))
    return kExitError;
  consoleText(kernel.title());
  MappingData data;
  std::optional<tavix::GeneRange> planned;
  if (!load(s, kernel, opt.threads, data, planned)) return kExitError;
  if (planned) kernel.planned(*planned);
  kernel.index(data, s, opt);
  const tavix::GeneRange genes = planned ? *planned
                                         : tavix::runGenes(s.chunking, data.genes.size(),
                                                           [&] { return kernel.testsPerGene(); });

  printAnalysisHeading();
  out.buf() += kernel.header();
  if (!geneTable.empty()) geneOut.buf() += kernel.geneTableHeader();
  ProgressBar bar(static_cast<float>(genes.end - genes.begin));
  // A chunk's genes are a slice of the whole list: blocks count from its first gene.
  const MapCounts counts = runGeneBlocks(
      genes.end - genes.begin, kernel.blockGenes(), opt.threads,
      [&](size_t from, size_t to, GeneBlockRows& rows) {
        kernel.tester()->testGenes(genes.begin + from, genes.begin + to, rows);
      },
      out, &bar, geneTable.empty() ? nullptr : &geneOut);
  ProgressBar::finish();
  if (!out.finish() || (!geneTable.empty() && !geneOut.finish())) return kExitError;
  // A thresholded table no longer holds its tests: the side file takes the engine's count.
  const tavix::TestCounts counted{static_cast<uint64_t>(counts.tests),
                                  static_cast<uint64_t>(counts.failed)};
  OutFile side;
  std::string figures;
  if (s.chunking.active() &&
      !tavix::finishChunk(s.chunking, kernel.command(), out, genes, data.genes.size(),
                          opt.rule.thresholded() ? &counted : nullptr, side, figures))
    return kExitError;
  // The tables and the side file all in place, or none of them.
  if (!OutFile::commitAll({&out, &geneOut, &side})) return kExitError;
  consoleText(figures);
  printResultsStored(s.resultFile);
  if (opt.rule.thresholded()) printMapCounts(counts);
  kernel.report(s, counts);
  return kExitOk;
}

}  // namespace tavix
