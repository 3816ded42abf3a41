#include "mapping/mapshell.h"

#include "chunk/chunkrun.h"
#include "mapping/covadjust.h"
#include "mapping/joinchecks.h"
#include "mapping/samplenames.h"
#include "mapping/scanoptions.h"
#include "util/console.h"
#include "util/error.h"
#include "util/filecheck.h"
#include "util/outfile.h"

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
      outputClobbersInput(geneTable, {s.markerFile, s.expressionFile, s.coordinateFile,
                                      s.covariateFile}))
    return false;
  if (!geneTable.empty() &&
      (geneTable == s.resultFile || sameExistingFile(geneTable, s.resultFile))) {
    consoleLine(errorText("The per-gene table " + geneTable + " is the same file as the result table " +
                s.resultFile + "."));
    return false;
  }
  return true;
}

bool load(const MappingSettings& s, MappingKernel& kernel, int threads, MappingData& data) {
  if (!loadGenes(s.expressionFile, s.coordinateFile, kernel.geneOrder(), data.genes) ||
      !kernel.load(s) || !loadMarkers(s.markerFile, data.markers, threads) ||
      !checkSampleCounts(data.genes, data.markers) ||
      !checkSampleNames(s.markerFile, s.expressionFile))
    return false;
  warnAbsentChromosomes(data.genes, data.markers, s.coordinateFile, s.markerFile);
  return regressOutCovariatesIfGiven(s.covariateFile, s.expressionFile, data.genes);
}

}  // namespace

int runMapping(const MappingSettings& s, MappingKernel& kernel) {
  const ScanOptions opt = scanOptionsOf(s);
  if (!kernel.checkSettings(s)) return kExitError;
  const std::string geneTable = kernel.geneTable(s);
  if (!checkFiles(s, kernel.inputs(s), geneTable) || !tavix::checkChunkSettings(s.chunking, s.resultFile))
    return kExitError;
  OutFile out, geneOut;
  if (!out.open(s.resultFile) || (!geneTable.empty() && !geneOut.open(geneTable)))
    return kExitError;
  consoleText(kernel.title());
  MappingData data;
  if (!load(s, kernel, opt.threads, data)) return kExitError;
  kernel.index(data, s, opt);
  const tavix::GeneRange genes =
      tavix::runGenes(s.chunking, data.genes.size(), [&] { return kernel.testsPerGene(); });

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
