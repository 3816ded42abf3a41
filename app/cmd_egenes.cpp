// Option table of egenes.
#include "app/commands.h"
#include "correction/egenes.h"
#include "correction/qvalue.h"

namespace tavix {

namespace {

// Both input tables are required. -fdr goes through rateOption, so a value not strictly between 0
// and 1 is turned away during the option scan.
std::vector<Option> eGeneOptions(EGeneSettings& s) {
  return {
      required(textOption("-genes", s.geneFile, "per-gene table of ciseqtl -pout, .res")),
      required(textOption("-pairs", s.pairFile, "nominal table of ciseqtl -out, .res")),
      textOption("-out", s.outputFile, "genes with q-value, threshold and eGene mark, .res"),
      textOption("-sigpairs", s.sigPairFile,
                 "significant pairs of the eGenes to write, .res; none without"),
      rateOption("-fdr", s.fdr, kFdrWants, "q-value at or below which a gene is an eGene"),
      choiceOption<Pi0Method>("-pi0", s.pi0, kPi0Words, kPi0Wants,
                              "pi0 of the q-values: smoother, bootstrap or 1"),
  };
}

// Adapter of eGenes to the form bindCommand takes.
int runEGenes(const EGeneSettings& s) { return eGenes(s); }

}  // namespace

// The missing text names input filenames in the plural because both -genes and -pairs must be set.
Command eGenesCommand() {
  return {"egenes",
          "eGenes by q-value across genes, and each eGene's significant pairs by its own "
          "nominal threshold.",
          "eGene identification", "Supply input filenames.", bindCommand(eGeneOptions, runEGenes)};
}

}  // namespace tavix
