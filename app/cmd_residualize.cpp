// Option table of residualize.
#include "app/commands.h"
#include "mapping/residualize.h"

namespace tavix {

namespace {

// Both inputs are required, so an empty -ein or -cov stops the command with "Supply input
// filenames." before the engine runs.
std::vector<Option> residualizeOptions(ResidualizeSettings& s) {
  return {
      required(textOption("-ein", s.expressionFile, "expression table, .exp")),
      required(textOption("-cov", s.covariateFile, "covariate table")),
      textOption("-out", s.outputFile, "expression table of residuals to write, .exp"),
  };
}

// Adapter of residualizeProcess to the form bindCommand takes.
int runResidualize(const ResidualizeSettings& s) { return residualizeProcess(s); }

}  // namespace

Command residualizeCommand() {
  return {"residualize",
          "Replace each gene's expression by its least-squares residuals on covariates.",
          "covariate regression", "Supply input filenames.",
          bindCommand(residualizeOptions, runResidualize)};
}

}  // namespace tavix
