#include "mapping/mapshell.h"

#include "mapping/chunkrun.h"
#include "util/console.h"
#include "util/failure.h"
#include "util/outfile.h"
#include "util/routinefun.h"

namespace {

bool checkFiles(const MappingSettings& s, const std::vector<MappingKernel::Input>& inputs) {
  for (const MappingKernel::Input& in : inputs) {
    if (!fileExists(in.path) || !fextch(in.path, in.extension)) {
      printFileCheckError();
      return false;
    }
  }
  if (!checkMappingFiles(s.markerFile, s.expressionFile, s.coordinateFile, s.resultFile))
    return false;
  for (const MappingKernel::Input& in : inputs)
    if (outputClobbersInput(s.resultFile, {in.path})) return false;
  return true;
}

bool load(const MappingSettings& s, MappingKernel& kernel, MappingData& data) {
  if (!loadGenes(s.expressionFile, s.coordinateFile, kernel.geneOrder(), data.genes) ||
      !kernel.load(s) || !loadMarkers(s.markerFile, data.markers) ||
      !checkSampleCounts(data.genes, data.markers))
    return false;
  warnIfNoSharedChromosome(data.genes, data.markers, s.coordinateFile, s.markerFile);
  return true;
}

}  // namespace

int runMapping(const MappingSettings& s, MappingKernel& kernel) {
  return failureBoundary([&] {
    if (!checkFiles(s, kernel.inputs(s)) || !tavix::checkChunkSettings(s.chunking))
      return kExitError;
    OutFile out;
    if (!out.open(s.resultFile)) return kExitError;
    consoleText(kernel.title());
    MappingData data;
    if (!load(s, kernel, data)) return kExitError;
    kernel.index(data, s);
    const tavix::GeneRange genes =
        tavix::runGenes(s.chunking, data.genes.size(), [&] { return kernel.testsPerGene(); });

    printAnalysisHeading();
    out.buf() += kernel.header();
    ProgressBar bar(static_cast<float>(genes.end - genes.begin));
    const std::unique_ptr<GeneTester> tester = kernel.tester();
    for (size_t g = genes.begin; g < genes.end; ++g) {
      bar.advance();
      tester->appendRows(g, out.buf());
      out.flushIfFull();
    }
    ProgressBar::finish();
    if (!out.close()) return kExitError;
    if (s.chunking.active() &&
        !tavix::finishChunk(s.chunking, kernel.command(), s.resultFile, genes, data.genes.size()))
      return kExitError;
    printResultsStored(s.resultFile);
    return kExitOk;
  });
}
