/*
 * Wires the hypothesis-driven trans analysis into the shared mapping run. The kernel reads an
 * interaction network and resolves each gene's partners to gene numbers. It ranks the partner
 * genes once and then hands gene ranges to testers, which write one row per cis marker and
 * partner. load must run before index, and planned must come before index for its range to take
 * effect. Testers read the kernel's fields through x_ and ranked_, so the kernel must outlive
 * every tester. The second entry point only builds the settings from separate arguments.
 */
#include "mapping/htranseqtl.h"

#include <memory>
#include <optional>

#include "mapping/chunkweights.h"
#include "mapping/htransloop.h"
#include "mapping/mapshell.h"
#include "mapping/markerindex.h"
#include "mapping/network.h"
#include "util/console.h"

namespace tavix {

namespace {

class HTransKernel : public MappingKernel {
 public:
  const char* command() const override { return "htranseqtl"; }
  const char* title() const override {
    return "\nRUNNING HYPOTHESIS DRIVEN TRANS-eQTL ANALYSIS USING\n"
           "KRUSKAL-WALLIS ONE-WAY ANALYSIS OF VARIANCE\n";
  }
  const char* header() const override { return kHResultHeader; }
  std::vector<Input> inputs(const MappingSettings& s) const override {
    // The network file is declared as an input with the extension gra.
    return {{s.graphFile, "gra"}};
  }
  // With kIdentifier, loadGenes keeps one gene per identifier, the last row of each, so every
  // partner name that resolvePartners meets maps to a single gene number.
  GeneOrder geneOrder() const override { return GeneOrder::kIdentifier; }

  bool load(const MappingSettings& s) override {
    printStepLine("Reading interaction network");
    SkippedRows skipped;
    // A failed read returns before printStepDone, so the skipped-row report is printed only after
    // a successful read.
    if (!readNetwork(s.graphFile, network_, &skipped)) return false;
    printStepDone();
    skipped.report(s.graphFile);
    return true;
  }

  void index(const MappingData& data, const MappingSettings& s, const ScanOptions& opt) override {
    rule_ = opt.rule;
    // Partner lists are resolved against the loaded genes, so each number indexes data.genes;
    // partners absent from the expression table are dropped.
    partners_ = resolvePartners(data.genes, network_);
    index_ = std::make_unique<StartMarkerIndex>(data.markers);
    // One pass flag per marker, computed once here instead of once per gene scanned.
    passes_ = filterMarkers(data.markers, s.crmin, s.mafmin, s.hwchi2max);
    // A chunk ranks the partners of its own genes only.
    std::vector<std::vector<uint32_t>> ranking;
    // With a planned range, only genes in [begin, end) copy their partner lists into ranking; the
    // rest stay empty. RankedGenes then ranks only partners this chunk tests: a range of 100 to
    // 200 out of 1000 genes fills 100 of 1000 lists. partners_ stays whole for testsPerGene and
    // the testers.
    if (range_) {
      ranking.resize(partners_.size());
      for (size_t g = range_->begin; g < range_->end; ++g) ranking[g] = partners_[g];
    }
    ranked_ = std::make_unique<RankedGenes>(data.genes, range_ ? ranking : partners_, opt.threads);
    // x_ points into data and into this kernel's fields, so data must stay alive while testers run
    // and testsPerGene is called.
    x_ = {&data.genes, &data.markers, index_.get(), &passes_, &partners_, s.window};
  }

  void planned(tavix::GeneRange range) override { range_ = range; }

  std::unique_ptr<GeneTester> tester() override { return std::make_unique<Tester>(*this); }

  // A window gene's markers are those of its cis window, whoever its partners are.
  bool windowed() const override { return true; }
  // Each gene's window count is multiplied by one plus its partner count, because every marker is
  // tested against the gene itself and once per partner. Example: 40 window markers and 3 partners
  // count 160.
  std::vector<uint64_t> windowTests(const std::vector<Gene>& genes,
                                    std::vector<uint64_t> windowCounts) const override {
    // Partners are resolved from the genes passed in, so this works without index having run.
    const std::vector<std::vector<uint32_t>> partners = resolvePartners(genes, network_);
    for (size_t i = 0; i < genes.size(); ++i) windowCounts[i] *= 1 + partners[i].size();
    return windowCounts;
  }

  std::vector<uint64_t> testsPerGene() const override {
    // x_ is zero-initialised until index sets it, so this needs index to have run first.
    return tavix::htransTestCounts(*x_.genes, *x_.markers, *x_.index, *x_.passes, x_.window,
                                   *x_.partners);
  }

 private:
  class Tester : public GeneTester {
   public:
    explicit Tester(HTransKernel& k) : k_(k) {}
    // Gene g's results go to slot g - from of the block, the local number htransGeneRows uses for
    // its failure count.
    void testGenes(size_t from, size_t to, GeneBlockRows& rows) override {
      for (size_t g = from; g < to; ++g)
        htransGeneRows(static_cast<uint32_t>(g), k_.x_, *k_.ranked_, k_.rule_, scratch_, rows,
                       g - from);
    }

   private:
    HTransKernel& k_;
    // Each tester owns its scratch and reuses it from gene to gene; ranked_ is only read.
    HTransScratch scratch_;
  };

  InteractionNetwork network_;
  // Empty unless planned was called.
  std::optional<tavix::GeneRange> range_;
  std::vector<std::vector<uint32_t>> partners_;
  std::unique_ptr<StartMarkerIndex> index_;
  std::vector<char> passes_;
  std::unique_ptr<RankedGenes> ranked_;
  PvalueRule rule_;
  HTransIndex x_{};
};

}  // namespace

int transeqtlProcessH(const MappingSettings& s) {
  HTransKernel kernel;
  return runMapping(s, kernel);
}

int transeqtlProcessH(std::string markerFile, std::string expressionFile,
                      std::string coordinateFile, std::string resultFile, int window, float crmin,
                      float mafmin, float hwchi2max, std::string graphFile) {
  // Settings not assigned here keep their defaults.
  MappingSettings s;
  s.markerFile = markerFile;
  s.expressionFile = expressionFile;
  s.coordinateFile = coordinateFile;
  s.graphFile = graphFile;
  s.resultFile = resultFile;
  s.window = window;
  s.crmin = crmin;
  s.mafmin = mafmin;
  s.hwchi2max = hwchi2max;
  return transeqtlProcessH(s);
}

}  // namespace tavix
