// Engine of the command egenes: Storey's q-values across the genes of ciseqtl's per-gene
// table, the eGenes at a false discovery rate, each eGene's nominal p-value threshold
// from its beta shapes, and the nominal pairs at or below it.
#pragma once

#include <string>

#include "correction/qvalue.h"
#include "util/setting.h"

namespace tavix {

struct EGeneSettings {
  std::string geneFile;  // per-gene table of ciseqtl -pout, .res
  std::string pairFile;  // nominal table of ciseqtl -out, .res
  std::string outputFile = "egenes.res";
  std::string sigPairFile;            // significant pairs, .res; none when empty
  Setting<double> fdr{0.05, "0.05"};  // q-value at or below which a gene is an eGene
  Setting<Pi0Method> pi0{Pi0Method::kSmoother, "smoother"};
};

// What -fdr takes.
inline constexpr const char* kFdrWants = "a false discovery rate above 0 and below 1";

// Returns 0 on success, 1 after a reported error (no output is left then).
int eGenes(const EGeneSettings& s);

}  // namespace tavix
