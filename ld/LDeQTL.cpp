#include "ld/LDeQTL.h"

#include <iostream>

#include "util/console.h"

// Placeholder until the engine lands.
int leqtlProcess(std::string, std::string) {
  std::cout << "ERROR: The ldcorr command is not built yet." << std::endl;
  return kExitError;
}
