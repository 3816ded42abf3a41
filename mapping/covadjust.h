// The -cov step of the mapping commands and of residualize: each gene's expression is
// replaced by its least-squares residuals on the covariates plus an intercept.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/gene.h"

namespace tavix {

// Genes residualised per call, in blocks from the first gene of the list (one block of
// values in memory at a time): a gene's residuals are those of its block.
constexpr size_t kCovariateGeneBlock = 1024;

// Step lines "Reading covariates" and "Regressing out covariates"; reads the covariate
// table against the sample names of the expression table and residualises every gene.
// False after a printed "ERROR: ..." (a differing sample, a bad value, a constant or
// collinear covariate, a gene whose value count differs from the samples).
bool regressOutCovariates(const std::string& covariateFile, const std::string& expressionFile,
                          const std::vector<Gene*>& genes);

// regressOutCovariates on every gene when a covariate table is named; true otherwise.
bool regressOutCovariatesIfGiven(const std::string& covariateFile,
                                 const std::string& expressionFile, std::vector<Gene>& genes);

// True when no covariate table is named or the named one exists; otherwise prints the
// common file-check message.
bool checkCovariateFile(const std::string& covariateFile);

// Pointers to every gene of a vector, in order.
std::vector<Gene*> genePointers(std::vector<Gene>& genes);

}  // namespace tavix
