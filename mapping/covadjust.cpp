/*
 * Regresses covariates out of gene expression. It reads the sample names from the expression
 * header and the covariate table against those names, then builds a CovariateProjector. Every
 * gene's value count is checked before any gene is changed. Genes are then copied, in blocks of
 * kCovariateGeneBlock, into one contiguous buffer, residualised together and written back.
 * Failures print an error line and return false; too few residual degrees of freedom only raise a
 * warning.
 */
#include "mapping/covadjust.h"

#include <algorithm>

#include "model/covariates.h"
#include "model/mapinput.h"
#include "stats/covproject.h"
#include "util/console.h"
#include "util/error.h"
#include "util/filecheck.h"

namespace tavix {

namespace {

// Fewer residual degrees of freedom than this leave every gene's residuals nearly alike.
constexpr size_t kFewResidualDf = 10;

// Prints the formatted error text on a line of its own.
void fail(const std::string& text) { consoleBreakLine(errorText(text)); }

}  // namespace

bool regressOutCovariatesIfGiven(const std::string& covariateFile,
                                 const std::string& expressionFile, std::vector<Gene>& genes) {
  // An empty name returns true without reading any file.
  return covariateFile.empty() ||
         regressOutCovariates(covariateFile, expressionFile, genePointers(genes));
}

bool checkCovariateFile(const std::string& covariateFile) {
  return FileCheck().optionalInput(covariateFile).passed();
}

std::vector<Gene*> genePointers(std::vector<Gene>& genes) {
  std::vector<Gene*> out;
  out.reserve(genes.size());
  for (Gene& g : genes) out.push_back(&g);
  return out;
}

bool regressOutCovariates(const std::string& covariateFile, const std::string& expressionFile,
                          const std::vector<Gene*>& genes) {
  printStepLine("Reading covariates");
  std::vector<std::string> samples;
  if (!readExpressionSamples(expressionFile, samples)) return false;
  CovariateTable table;
  if (!readCovariateTable(covariateFile, samples, expressionFile, table)) return false;
  printStepDone();

  printStepLine("Regressing out covariates");
  const CovariateProjector projector(table.values);
  // A non-kOk status is reported with the covariate names and the file, and nothing is changed.
  if (projector.status() != CovariateProjector::Status::kOk) {
    fail(covariateProblem(projector, table.names, covariateFile));
    return false;
  }
  const size_t n = samples.size();
  for (const Gene* g : genes) {
    // All genes are checked before the loop below, so a bad count leaves every gene as it was.
    if (g->returnGeneExp().size() == n) continue;
    fail("Gene " + g->geneIDRef() + " has " + std::to_string(g->returnGeneExp().size()) +
         " expression values, but the header of " + expressionFile + " names " + std::to_string(n) +
         " samples.");
    return false;
  }
  std::vector<double> block;
  // E.g. 2500 genes give blocks of 1024, 1024 and 452.
  for (size_t from = 0; from < genes.size(); from += kCovariateGeneBlock) {
    const size_t count = std::min(kCovariateGeneBlock, genes.size() - from);
    // The buffer is laid out gene by gene: gene k occupies [k*n, (k+1)*n). It is reused across
    // blocks.
    block.resize(count * n);
    for (size_t k = 0; k < count; ++k)
      std::copy_n(genes[from + k]->returnGeneExp().begin(), n, block.begin() + k * n);
    projector.residualize(block.data(), count);
    for (size_t k = 0; k < count; ++k)
      genes[from + k]->setGeneExp(
          std::vector<double>(block.begin() + k * n, block.begin() + (k + 1) * n));
  }
  printStepDone();
  // The rank check leaves at least one degree of freedom.
  const size_t df = n - table.names.size() - 1;
  if (df < kFewResidualDf)
    consoleLine("WARNING: The " + std::to_string(table.names.size()) + " covariates of " +
                covariateFile + " leave " + std::to_string(df) + " residual degrees of freedom (" +
                std::to_string(n) + " samples): below " + std::to_string(kFewResidualDf) +
                ", the residuals of every gene are nearly alike.");
  return true;
}

}  // namespace tavix
