#include "mapping/transeqtlProcess.h"

#include <iostream>

#include "util/console.h"

// Placeholder until the engine lands.
int transeqtlProcess(std::string, std::string, std::string, std::string, int, float, float, float) {
  std::cout << "ERROR: The transeqtl command is not built yet." << std::endl;
  return kExitError;
}
