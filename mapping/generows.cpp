/*
 * Splits genes into blocks, computes each block on worker threads through runOrdered, and has one
 * writer emit the blocks in gene order. It also counts and filters each test result into rows.
 */
#include "mapping/generows.h"

#include <string>

#include "mapping/mapcommon.h"
#include "stats/kwfun.h"
#include "util/orderedwriter.h"

namespace tavix {

MapCounts runGeneBlocks(size_t genes, size_t blockGenes, int threads, const GeneBlockWork& work,
                        OutFile& out, ProgressBar* bar, OutFile* geneOut) {
  // A block size of 0 is treated as 1, which avoids dividing by zero below.
  if (blockGenes == 0) blockGenes = 1;
  // Rounds up: 35 genes in blocks of 16 make 3 blocks.
  const size_t blocks = (genes + blockGenes - 1) / blockGenes;
  MapCounts total;
  // Two blocks per thread keep every worker busy while the writer catches up.
  const size_t inFlight = 2 * static_cast<size_t>(threads > 1 ? threads : 1);
  runOrdered<GeneBlockRows>(
      blocks, threads, inFlight,
      [&](size_t b, GeneBlockRows& rows) {
        const size_t from = b * blockGenes, to = std::min(genes, from + blockGenes);
        rows.reset(from, to);
        work(from, to, rows);
      },
      [&](size_t, GeneBlockRows& rows) {
        // One entry per gene of the block, in order: one progress step, then that gene's failure
        // lines.
        for (uint32_t failed : rows.failures) {
          if (bar) bar->advance();
          for (uint32_t k = 0; k < failed; ++k) kwPrintFailure();
        }
        out.write(rows.text);
        if (geneOut) geneOut->write(rows.geneText);
        total.add(rows.counts);
      });
  return total;
}

void appendTestRow(GeneBlockRows& rows, size_t local, std::string& text, const Gene& gene,
                   const Marker2& marker, const KwStat& st, const PvalueRule& rule) {
  if (st.ok) {
    ++rows.counts.tests;
    // A statistic proven above the threshold counts as a test but gets no p-value and no row.
    if (rule.provablyAbove(st.H, st.df)) return;
  } else {
    ++rows.counts.failed;
    // A failed statistic still goes to rule.pvalue and may be written.
    ++rows.failures[local];
  }
  const double p = rule.pvalue(st);
  if (!rule.keeps(p)) return;
  appendResultRow(text, gene, marker, p);
  ++rows.counts.rows;
}

void printMapCounts(const MapCounts& counts) {
  consoleLine("Tests: " + std::to_string(counts.tests));
  consoleLine("Failed tests: " + std::to_string(counts.failed));
  consoleLine("Rows written: " + std::to_string(counts.rows));
}

}  // namespace tavix
