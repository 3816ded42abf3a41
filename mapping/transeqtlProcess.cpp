/*
 * Drives the per-gene trans analysis through the mapping shell: the kernel's index step filters
 * the markers into a passing set. Each tester then appends one gene's rows at a time from that
 * shared, read-only state. index must run before tester or testsPerGene, since both read what it
 * stores. Each tester owns its own scratch buffers, so they are reused across the genes it
 * handles.
 */
#include "mapping/transeqtlProcess.h"

#include <memory>

#include "mapping/chunkweights.h"
#include "mapping/mapshell.h"
#include "mapping/transblocks.h"
#include "mapping/markerindex.h"
#include "mapping/transkernel.h"

namespace {

class TransKernel : public MappingKernel {
 public:
  const char* command() const override { return "transeqtl"; }
  const char* title() const override { return kTransTitle; }
  const char* header() const override { return kResultHeader; }

  // Stores the address of data rather than a copy, so the loaded data must outlive every later
  // call on this kernel.
  void index(const MappingData& data, const MappingSettings& s) override {
    data_ = &data;
    window_ = s.window;
    chrs_ = std::make_unique<StartMarkerIndex>(data.markers);
    passing_ = passingMarkers(data.markers, *chrs_,
                              filterMarkers(data.markers, s.crmin, s.mafmin, s.hwchi2max));
  }

  // The tester reads the kernel's members directly, so the kernel must outlive it.
  std::unique_ptr<GeneTester> tester() override { return std::make_unique<Tester>(*this); }

  std::vector<uint64_t> testsPerGene() const override {
    return tavix::transTestCounts(
        data_->genes, [&](const std::string& c) { return chrs_->chrId(c); }, passing_, window_);
  }

 private:
  class Tester : public GeneTester {
   public:
    explicit Tester(const TransKernel& k) : k_(k) {}
    // g indexes data_->genes. The rows are appended to the caller's text, and the scratch is
    // reused from the previous gene.
    void appendRows(size_t g, std::string& rows) override {
      transGeneRows(k_.data_->genes[g], k_.data_->markers, *k_.chrs_, k_.passing_, k_.window_,
                    scratch_, rows);
    }

   private:
    const TransKernel& k_;
    TransScratch scratch_;
  };

  const MappingData* data_ = nullptr;
  int window_ = 0;
  std::unique_ptr<StartMarkerIndex> chrs_;
  PassingMarkers passing_;
};

}  // namespace

int transeqtlProcess(const MappingSettings& s) {
  if (s.markerBlock != 0) return tavix::transeqtlInBlocks(s);
  TransKernel kernel;
  return runMapping(s, kernel);
}

int transeqtlProcess(std::string markerFile, std::string expressionFile, std::string coordinateFile,
                     std::string resultFile, int window, float crmin, float mafmin, float hwchi2max) {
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
