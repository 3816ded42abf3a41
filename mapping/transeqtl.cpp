/*
 * Adapts the trans analysis to the mapping shell's kernel interface, or hands it to the block path
 * when markers are to be read in blocks. index builds the chromosome index, filters the markers
 * once into the passing set and prepares a TransMatrixPlan over them. tester, blockGenes and
 * testsPerGene then read that state, and they dereference pointers only index sets, so index must
 * run first.
 */
#include "mapping/transeqtl.h"

#include <memory>

#include "mapping/chunkweights.h"
#include "mapping/mapshell.h"
#include "mapping/markerindex.h"
#include "mapping/transblocks.h"
#include "mapping/transloop.h"
#include "mapping/transmatrix.h"

namespace tavix {

namespace {

class TransKernel : public MappingKernel {
 public:
  const char* command() const override { return "transeqtl"; }
  const char* title() const override { return kTransTitle; }
  const char* header() const override { return kResultHeader; }

  void index(const MappingData& data, const MappingSettings& s, const ScanOptions& opt) override {
    rule_ = opt.rule;
    genes_ = &data.genes;
    window_ = s.window;
    // Held through a pointer so its address stays fixed for passing_ and the plan, which are built
    // from it.
    chrs_ = std::make_unique<StartMarkerIndex>(data.markers);
    passing_ = passingMarkers(data.markers, *chrs_,
                              filterMarkers(data.markers, s.crmin, s.mafmin, s.hwchi2max));
    // Built last because it takes the finished index and passing set. The plan decides the gene
    // block size that blockGenes reports.
    plan_ = std::make_unique<TransMatrixPlan>(data, *chrs_, passing_, s.window, rule_, opt.threads);
  }

  std::unique_ptr<GeneTester> tester() override { return std::make_unique<Tester>(*plan_); }
  size_t blockGenes() const override { return plan_->blockGenes(); }

  std::vector<uint64_t> testsPerGene() const override {
    // The lambda maps a gene's chromosome name to the index's chromosome number, so the counts use
    // the same numbering as the passing set.
    return tavix::transTestCounts(
        *genes_, [&](const std::string& c) { return chrs_->chrId(c); }, passing_, window_);
  }

 private:
  // Blocks of genes on the matrix path.
  class Tester : public GeneTester {
   public:
    // Keeps only a reference to the plan, so the kernel must outlive every tester it hands out.
    explicit Tester(const TransMatrixPlan& plan) : plan_(plan) {}
    void testGenes(size_t from, size_t to, GeneBlockRows& rows) override {
      plan_.testGenes(from, to, rows);
    }

   private:
    const TransMatrixPlan& plan_;
  };

  PvalueRule rule_;
  const std::vector<Gene>* genes_ = nullptr;
  int window_ = 0;
  std::unique_ptr<StartMarkerIndex> chrs_;
  PassingMarkers passing_;
  std::unique_ptr<TransMatrixPlan> plan_;
};

}  // namespace

int transeqtlProcess(const MappingSettings& s) {
  // Any nonzero markerBlock bypasses the kernel and the whole-table load in favour of the blocked
  // run in transblocks.
  if (s.markerBlock != 0) return tavix::transeqtlInBlocks(s);
  TransKernel kernel;
  return runMapping(s, kernel);
}

// Fields not set here keep MappingSettings' defaults, so this call reaches the same dispatch as a
// settings-based call with those values.
int transeqtlProcess(std::string markerFile, std::string expressionFile, std::string coordinateFile,
                     std::string resultFile, int window, float crmin, float mafmin,
                     float hwchi2max) {
  MappingSettings s;
  s.markerFile = markerFile;
  s.expressionFile = expressionFile;
  s.coordinateFile = coordinateFile;
  s.resultFile = resultFile;
  s.window = window;
  s.crmin = crmin;
  s.mafmin = mafmin;
  s.hwchi2max = hwchi2max;
  return transeqtlProcess(s);
}

}  // namespace tavix
