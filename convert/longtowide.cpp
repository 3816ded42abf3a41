#include "convert/longtowide.h"

#include <iostream>

#include "util/console.h"

// Placeholder until the engine lands.
int convertLongToWide(std::string, std::string, int, int, int, std::string, std::string, int, int, int, int) {
  std::cout << "ERROR: The longtowide command is not built yet." << std::endl;
  return kExitError;
}
