#include "mapping/ciseqtl.h"

#include <memory>

#include "mapping/chunkweights.h"
#include "mapping/ciskernel.h"
#include "mapping/mapshell.h"
#include "mapping/markerindex.h"

namespace {

class CisKernel : public MappingKernel {
 public:
  const char* command() const override { return "ciseqtl"; }
  const char* title() const override {
    return "\nRUNNING CIS-eQTL ANALYSIS USING\nKRUSKAL-WALLIS ONE-WAY ANALYSIS OF VARIANCE\n";
  }
  const char* header() const override { return kResultHeader; }

  void index(const MappingData& data, const MappingSettings& s, const ScanOptions& opt) override {
    data_ = &data;
    rule_ = opt.rule;
    window_ = s.window;
    index_ = std::make_unique<StartMarkerIndex>(data.markers);
    passes_ = filterMarkers(data.markers, s.crmin, s.mafmin, s.hwchi2max);
  }

  std::unique_ptr<GeneTester> tester() override { return std::make_unique<Tester>(*this); }

  std::vector<uint64_t> testsPerGene() const override {
    return tavix::cisTestCounts(data_->genes, data_->markers, *index_, passes_, window_);
  }

 private:
  class Tester : public GeneTester {
   public:
    explicit Tester(const CisKernel& k) : k_(k) {}
    void testGenes(size_t from, size_t to, GeneBlockRows& rows) override {
      for (size_t g = from; g < to; ++g)
        cisGeneRows(k_.data_->genes[g], k_.data_->markers, *k_.index_, k_.passes_, k_.window_,
                    k_.rule_, scratch_, rows, g - from);
    }

   private:
    const CisKernel& k_;
    CisScratch scratch_;
  };

  const MappingData* data_ = nullptr;
  int window_ = 0;
  std::unique_ptr<StartMarkerIndex> index_;
  std::vector<char> passes_;
  PvalueRule rule_;
};

}  // namespace

int ciseqtlProcess(const MappingSettings& s) {
  CisKernel kernel;
  return runMapping(s, kernel);
}

int ciseqtlProcess(std::string markerFile, std::string expressionFile, std::string coordinateFile,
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
  return ciseqtlProcess(s);
}
