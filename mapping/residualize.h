// Engine of the command residualize: an expression table with every gene's values
// replaced by their least-squares residuals on a covariate table plus an intercept.
#pragma once

#include <string>

namespace tavix {

struct ResidualizeSettings {
  std::string expressionFile;  // .exp
  std::string covariateFile;
  std::string outputFile = "default.exp";
};

// Writes the residual table; values in the shortest text that reads back as the same
// double, so mapping the written table equals mapping with -cov. Returns 0 or 1.
int residualizeProcess(const ResidualizeSettings& s);

}  // namespace tavix
