// The steps every mapping command shares, around a kernel of its own: check the files,
// open the output, print the title, load, index, test gene by gene, close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapping/generows.h"
#include "mapping/mapcommon.h"
#include "mapping/mapsettings.h"
#include "mapping/pvaluerule.h"

namespace tavix {

// Tests blocks of genes with scratch of its own; a gene's rows depend on nothing but the
// gene, so that blocks of genes go to several workers and are written in gene order.
class GeneTester {
 public:
  virtual ~GeneTester() = default;
  // Tests genes [from, to): the rows the rule keeps into rows.text ("\n" + fields each),
  // the failure lines of each gene counted in rows.failures, the tests in rows.counts;
  // with a gene table, its rows into rows.geneText.
  virtual void testGenes(size_t from, size_t to, GeneBlockRows& rows) = 0;
};

// What one mapping command adds to the shared steps.
class MappingKernel {
 public:
  // An input of the kernel's own and the extension its name must carry.
  struct Input {
    std::string path;
    const char* extension;
  };

  virtual ~MappingKernel() = default;

  // Command word, recorded in a chunk's side file.
  virtual const char* command() const = 0;
  // Title lines printed once the output is open.
  virtual const char* title() const = 0;
  // Header of the result table (no line feed follows it).
  virtual const char* header() const = 0;
  // Inputs read besides the three tables; checked before them.
  virtual std::vector<Input> inputs(const MappingSettings&) const { return {}; }
  // Order of the genes.
  virtual GeneOrder geneOrder() const { return GeneOrder::kTable; }
  // Reads the kernel's own inputs, after the genes and before the markers; false after a
  // printed error.
  virtual bool load(const MappingSettings&) { return true; }
  // Told the genes of the chunk before index(), when the plan came with the loading.
  virtual void planned(tavix::GeneRange) {}
  // Builds what the gene loop needs, once all data is in.
  virtual void index(const MappingData& data, const MappingSettings& s, const ScanOptions& opt) = 0;
  // A tester with fresh scratch, reading what index() built; called on any worker.
  virtual std::unique_ptr<GeneTester> tester() = 0;
  // Tests per gene in gene order, counted without testing, from what index() built: the
  // weights of the chunk plan.
  virtual std::vector<uint64_t> testsPerGene() const = 0;
  // Genes handed to a worker at a time.
  virtual size_t blockGenes() const { return kLinearGeneBlock; }
  // For a kernel whose genes test only markers of their own cis window (its chunks then
  // load only those): testsPerGene from the passing markers of each gene's window, after
  // load(). Empty for any other kernel.
  virtual std::vector<uint64_t> windowTests(const std::vector<Gene>&,
                                            std::vector<uint64_t> /*windowCounts*/) const {
    return {};
  }
  virtual bool windowed() const { return false; }
  // True when a gene's tests read no other gene's values: a chunk then keeps only its
  // own genes' values.
  virtual bool ownGenesOnly() const { return false; }

  // Checks the kernel's own settings before anything is opened; false after a printed
  // error.
  virtual bool checkSettings(const MappingSettings&) { return true; }
  // A second table of one row per gene (its name must carry .res), written beside the
  // result table; none when the name is empty.
  virtual std::string geneTable(const MappingSettings&) const { return {}; }
  virtual const char* geneTableHeader() const { return ""; }
  // Lines printed once both tables are stored, given the totals of the run.
  virtual void report(const MappingSettings&, const MapCounts&) {}
};

// Runs a mapping command; returns 0 on success, 1 after a reported error (the output
// is then removed). With -cov, every gene's expression is replaced by its covariate
// residuals once all data is in.
int runMapping(const MappingSettings& s, MappingKernel& kernel);

}  // namespace tavix
