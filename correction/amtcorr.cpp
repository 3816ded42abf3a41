#include "correction/amtcorr.h"

#include <iostream>

#include "util/console.h"

// Placeholder until the engine lands.
int aMTCorr(std::string, std::string, char, double) {
  std::cout << "ERROR: The amtcorr command is not built yet." << std::endl;
  return kExitError;
}
