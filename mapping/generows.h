// Result rows of consecutive genes computed apart (on worker threads) and written in
// gene order, with each gene's progress step and failure lines, by one writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mapping/pvaluerule.h"
#include "model/gene.h"
#include "model/marker.h"
#include "util/console.h"
#include "util/outfile.h"

namespace tavix {

// Tests with a p-value, failed tests (written -1), rows written; genes of the gene table
// whose beta fit was due but did not converge.
struct MapCounts {
  long long tests = 0, failed = 0, rows = 0, fitFailures = 0;
  void add(const MapCounts& o) {
    tests += o.tests;
    failed += o.failed;
    rows += o.rows;
    fitFailures += o.fitFailures;
  }
};

// The output of one block of genes.
struct GeneBlockRows {
  std::string text;                // rows, each "\n" and its fields
  std::string geneText;            // rows of the gene table, the same way
  std::vector<uint32_t> failures;  // per gene of the block: failure lines to print
  MapCounts counts;
  // Empties the block for genes [from, to).
  void reset(size_t from, size_t to) {
    text.clear();
    geneText.clear();
    failures.assign(to - from, 0);
    counts = MapCounts{};
  }
};

// Genes per block of the linear loops: enough work per block to hide the handing over.
constexpr size_t kLinearGeneBlock = 16;

// Counts one test of gene `local` of the block and appends its row to text (rows.text, or
// a buffer of that gene) when the rule keeps it.
void appendTestRow(GeneBlockRows& rows, size_t local, std::string& text, const Gene& gene,
                   const Marker2& marker, const KwStat& st, const PvalueRule& rule);

// Fills rows for the genes [from, to) (rows.reset has been called).
using GeneBlockWork = std::function<void(size_t from, size_t to, GeneBlockRows& rows)>;

// Runs work over genes 0 .. genes - 1 in blocks of blockGenes on `threads` threads, at
// most a few blocks ahead of the writer; writes every block in gene order: per gene one
// progress step, then its failure lines; then the block's rows, and its gene-table rows
// to geneOut when given. Returns the totals.
MapCounts runGeneBlocks(size_t genes, size_t blockGenes, int threads, const GeneBlockWork& work,
                        OutFile& out, ProgressBar* bar, OutFile* geneOut = nullptr);

// With an output threshold: "Tests: N", "Failed tests: F" and "Rows written: R" lines.
void printMapCounts(const MapCounts& counts);

}  // namespace tavix
