#include "correction/mtcorr.h"

#include <iostream>

#include "util/console.h"

// Placeholder until the engine lands.
int mTCorr(std::string, std::string, char) {
  std::cout << "ERROR: The mtcorr command is not built yet." << std::endl;
  return kExitError;
}
