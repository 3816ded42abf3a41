#include "mapping/ciseqtl.h"

#include <iostream>

#include "util/console.h"

// Placeholder until the engine lands.
int ciseqtlProcess(std::string, std::string, std::string, std::string, int, float, float, float) {
  std::cout << "ERROR: The ciseqtl command is not built yet." << std::endl;
  return kExitError;
}
