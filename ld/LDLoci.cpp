#include "ld/LDLoci.h"

#include <iostream>

#include "util/console.h"

// Placeholder until the engine lands.
int locateLDLoci(std::string, std::string, double, char, char, int) {
  std::cout << "ERROR: The ldloci command is not built yet." << std::endl;
  return kExitError;
}
