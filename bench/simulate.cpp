// simulate DIR [SAMPLES MARKERS GENES SEED [CHROMOSOMES]]
// Writes DIR/sim.exp, DIR/sim.gen, DIR/sim.lmar and DIR/sim.planted (the genes given a
// cis effect); same arguments, same files.
#include <cstdlib>
#include <string>

#include "tests/support/simdata.h"
#include "util/console.h"

int main(int argc, char** argv) {
  using namespace tavix;
  if (argc < 2) {
    consoleLine("usage: simulate DIR [SAMPLES MARKERS GENES SEED [CHROMOSOMES]]");
    return 1;
  }
  SimSizes sizes;
  if (argc > 2) sizes.samples = std::atoi(argv[2]);
  if (argc > 3) sizes.markers = std::atoi(argv[3]);
  if (argc > 4) sizes.genes = std::atoi(argv[4]);
  if (argc > 5) sizes.seed = std::strtoull(argv[5], nullptr, 10);
  if (argc > 6) sizes.chromosomes = std::atoi(argv[6]);
  if (sizes.samples < 1 || sizes.markers < 0 || sizes.genes < 0 || sizes.chromosomes < 1) {
    consoleLine("ERROR: sizes must be positive.");
    return 1;
  }
  if (!simulateMappingData(argv[1], sizes)) {
    consoleLine(std::string("ERROR: Cannot write the simulated tables into ") + argv[1] + ".");
    return 1;
  }
  const SimPaths p = simPaths(argv[1]);
  consoleLine(p.exp + "\n" + p.gen + "\n" + p.lmar);
  return 0;
}
