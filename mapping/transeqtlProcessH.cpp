#include "mapping/transeqtlProcessH.h"

#include <iostream>

#include "util/console.h"

// Placeholder until the engine lands.
int transeqtlProcessH(std::string, std::string, std::string, std::string, int, float, float, float, std::string) {
  std::cout << "ERROR: The htranseqtl command is not built yet." << std::endl;
  return kExitError;
}
