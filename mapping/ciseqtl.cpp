/*
 * Runs the cis command as a MappingKernel handed to runMapping. index builds the marker start
 * index and the filter flags. tester gives each worker its own Tester, which writes the rows of a
 * range of genes, and testsPerGene supplies the chunk weights. With -permute and -pout, each
 * gene's nominal p-values also feed a GenePermuter, whose result becomes a per-gene row, and
 * report prints where that table went. The second ciseqtlProcess packs its arguments into
 * MappingSettings and calls the first.
 */
#include "mapping/ciseqtl.h"

#include <memory>

#include "mapping/chunkweights.h"
#include "mapping/cisloop.h"
#include "mapping/cispermute.h"
#include "mapping/generow.h"
#include "mapping/mapshell.h"
#include "mapping/markerindex.h"
#include "util/console.h"
#include "util/error.h"

namespace tavix {

namespace {

// Largest -permute: the minima of one gene are kept in memory.
constexpr int kMaxPermutations = 100000000;
// Genes handed to a worker at a time when permuting: each gene is much work already.
constexpr size_t kPermutedGeneBlock = 2;

// The permutation options, which make sense together; an Error when they do not.
void readPermutationSettings(const MappingSettings& s, PermutationSettings& p) {
  // Neither option given: permutation stays off and p keeps its defaults, with permutations 0.
  if (s.permutations == 0 && s.geneResultFile.empty()) return;
  if (s.permutations == 0)
    throw Error("-pout needs -permute N, the number of permutations per gene.");
  if (s.permutations < 1 || s.permutations > kMaxPermutations)
    throw Error("The number of permutations (-permute) must be a whole number from 1 to " +
                std::to_string(kMaxPermutations) + ".");
  if (s.geneResultFile.empty()) throw Error("-permute needs -pout, the per-gene table to write.");
  // 0 turns the adaptive stop off; -stophits 10 ends a gene once 10 permutation minima are at or
  // below its p-value.
  if (s.stopHits < 0) throw Error("The adaptive stop (-stophits) must be 0 (off) or more.");
  p.seed = s.seed.value;
  p.permutations = s.permutations;
  p.stopHits = s.stopHits;
}

class CisKernel : public MappingKernel {
 public:
  const char* command() const override { return "ciseqtl"; }
  const char* title() const override {
    return "\nRUNNING CIS-eQTL ANALYSIS USING\nKRUSKAL-WALLIS ONE-WAY ANALYSIS OF VARIANCE\n";
  }
  const char* header() const override { return kResultHeader; }

  // Must run before tester and testsPerGene, which read data_, index_ and passes_; data is kept by
  // pointer, so it must outlive their use.
  void index(const MappingData& data, const MappingSettings& s, const ScanOptions& opt) override {
    data_ = &data;
    rule_ = opt.rule;
    window_ = s.window;
    index_ = std::make_unique<StartMarkerIndex>(data.markers);
    passes_ = filterMarkers(data.markers, s.crmin, s.mafmin, s.hwchi2max);
  }

  // Each Tester has its own scratch, nominal list and permuter and only reads the kernel's state.
  std::unique_ptr<GeneTester> tester() override { return std::make_unique<Tester>(*this); }

  std::vector<uint64_t> testsPerGene() const override {
    return tavix::cisTestCounts(data_->genes, data_->markers, *index_, passes_, window_);
  }
  bool windowed() const override { return true; }
  bool ownGenesOnly() const override { return true; }
  // The window counts are returned unchanged; the genes are not looked at.
  std::vector<uint64_t> windowTests(const std::vector<Gene>&,
                                    std::vector<uint64_t> windowCounts) const override {
    return windowCounts;
  }
  size_t blockGenes() const override {
    return permuting() ? kPermutedGeneBlock : MappingKernel::blockGenes();
  }

  bool checkSettings(const MappingSettings& s) override {
    // Throws Error for an inconsistent combination of options, so true is the only value returned.
    readPermutationSettings(s, permutation_);
    return true;
  }
  std::string geneTable(const MappingSettings& s) const override {
    return permuting() ? s.geneResultFile : std::string();
  }
  const char* geneTableHeader() const override { return kGeneResultHeader; }
  void report(const MappingSettings& s, const MapCounts& counts) override {
    // Without permutation nothing extra is printed.
    if (permuting()) printGeneResultsStored(s.geneResultFile, counts.fitFailures);
  }

 private:
  bool permuting() const { return permutation_.permutations > 0; }

  class Tester : public GeneTester {
   public:
    explicit Tester(const CisKernel& k) : k_(k) {}
    void testGenes(size_t from, size_t to, GeneBlockRows& rows) override {
      const bool permute = k_.permuting();
      for (size_t g = from; g < to; ++g) {
        const Gene& gene = k_.data_->genes[g];
        // g - from is the gene's slot within its block; nominal is filled only when permuting.
        cisGeneRows(gene, k_.data_->markers, *k_.index_, k_.passes_, k_.window_, k_.rule_, scratch_,
                    rows, g - from, permute ? &nominal_ : nullptr);
        // A gene with no candidates gets no per-gene row.
        if (!permute || scratch_.candidates.empty()) continue;
        // The gene's position in the whole list seeds its stream: chunks and threads
        // draw the same permutations.
        const GenePermutation r = permuter_.run(scratch_.ranked, scratch_.candidates, nominal_,
                                                k_.data_->markers, g, k_.permutation_, k_.rule_);
        rows.counts.fitFailures += r.fitFailed;
        // r.best indexes candidates, so the reported marker is the one with the smallest nominal
        // p-value.
        appendGeneRow(rows.geneText, gene, scratch_.candidates.size(),
                      k_.data_->markers[scratch_.candidates[r.best]], r);
      }
    }

   private:
    const CisKernel& k_;
    CisScratch scratch_;
    std::vector<double> nominal_;
    GenePermuter permuter_;
  };

  // Set by index; null before it.
  const MappingData* data_ = nullptr;
  int window_ = 0;
  std::unique_ptr<StartMarkerIndex> index_;
  std::vector<char> passes_;
  PvalueRule rule_;
  PermutationSettings permutation_;
};

}  // namespace

int ciseqtlProcess(const MappingSettings& s) {
  CisKernel kernel;
  return runMapping(s, kernel);
}

// Fields not set here keep their MappingSettings defaults.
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

}  // namespace tavix
