/*
 * Runs the trans scan in gene blocks through runGeneBlocks, using the thread count in the options.
 * Each block call gets fresh scratch and tests its genes in order. Each test is handed to
 * appendTestRow with the p-value rule, which decides what the block's rows receive. Candidate
 * selection works on the parallel columns of passing markers, skipping markers on the gene's
 * chromosome within its cis window.
 */
#include "mapping/transloop.h"

#include "stats/kwfast.h"

namespace tavix {

PassingMarkers passingMarkers(const std::vector<Marker2>& markers, const StartMarkerIndex& chrs,
                              const std::vector<char>& passes) {
  PassingMarkers p;
  for (size_t i = 0; i < markers.size(); ++i) {
    // passes must be parallel to markers. The index, chromosome and position columns are pushed
    // together so they stay the same length.
    if (!passes[i]) continue;
    p.index.push_back(static_cast<uint32_t>(i));
    p.chr.push_back(chrs.chrOf(i));
    p.position.push_back(markers[i].returnMarkerPosition());
  }
  return p;
}

void transCandidates(const Gene& g, const PassingMarkers& passing, const StartMarkerIndex& chrs,
                     int window, std::vector<uint32_t>& out) {
  out.clear();
  const CisWindow w = cisWindow(g, window);
  // A gene whose chromosome has no markers keeps every passing marker as a candidate.
  const int geneChr = chrs.chrId(g.geneChrRef());  // -1: no marker shares it
  const size_t n = passing.index.size();
  for (size_t j = 0; j < n; ++j) {
    // The window bounds are inclusive, so a marker exactly at lo or hi counts as cis and is
    // skipped.
    const bool cis = passing.chr[j] == geneChr && passing.position[j] >= w.lo &&
                     passing.position[j] <= w.hi;
    if (!cis) out.push_back(passing.index[j]);
  }
}

// local is the gene's position within its block, which appendTestRow uses to file the row under
// that gene.
void transGeneRows(const Gene& g, const std::vector<Marker2>& markers, const StartMarkerIndex& chrs,
                   const PassingMarkers& passing, int window, const PvalueRule& rule,
                   TransScratch& scratch, GeneBlockRows& rows, size_t local) {
  std::vector<uint32_t>& candidates = scratch.candidates;
  transCandidates(g, passing, chrs, window, candidates);
  if (candidates.empty()) return;
  kwRankGene(g.returnGeneExp(), scratch.ranked);
  for (uint32_t i : candidates) {
    const Marker2& m = markers[i];
    // The statistic comes from the gene's single ranking and the marker's codes. The rule passed
    // with it governs what appendTestRow adds.
    appendTestRow(rows, local, rows.text, g, m, kwStatRanked(scratch.ranked, m.codes()), rule);
  }
}

MapCounts transAnalyze(const MappingData& data, const StartMarkerIndex& chrs,
                       const PassingMarkers& passing, int window, const ScanOptions& opt,
                       OutFile& out, ProgressBar* bar) {
  // Genes are cut into blocks of kLinearGeneBlock and handed to the shell with opt.threads. The
  // shell writes the blocks' rows to out and returns the counts.
  return runGeneBlocks(
      data.genes.size(), kLinearGeneBlock, opt.threads,
      [&](size_t from, size_t to, GeneBlockRows& rows) {
        // Scratch is created per block call, so no buffer is shared between block calls.
        TransScratch scratch;
        for (size_t g = from; g < to; ++g)
          transGeneRows(data.genes[g], data.markers, chrs, passing, window, opt.rule, scratch, rows,
                        g - from);
      },
      out, bar);
}

}  // namespace tavix
