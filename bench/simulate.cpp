// simulate DIR [SAMPLES MARKERS GENES SEED [CHROMOSOMES]]
// Writes DIR/sim.exp, DIR/sim.gen and DIR/sim.lmar (same arguments, same files).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/simdata.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: simulate DIR [SAMPLES MARKERS GENES SEED [CHROMOSOMES]]\n");
    return 1;
  }
  SimSizes sizes;
  if (argc > 2) sizes.samples = std::atoi(argv[2]);
  if (argc > 3) sizes.markers = std::atoi(argv[3]);
  if (argc > 4) sizes.genes = std::atoi(argv[4]);
  if (argc > 5) sizes.seed = std::strtoull(argv[5], nullptr, 10);
  if (argc > 6) sizes.chromosomes = std::atoi(argv[6]);
  if (sizes.samples < 1 || sizes.markers < 0 || sizes.genes < 0 || sizes.chromosomes < 1) {
    std::printf("ERROR: sizes must be positive.\n");
    return 1;
  }
  if (!simulateMappingData(argv[1], sizes)) {
    std::printf("ERROR: Cannot write the simulated tables into %s.\n", argv[1]);
    return 1;
  }
  const SimPaths p = simPaths(argv[1]);
  std::printf("%s\n%s\n%s\n", p.exp.c_str(), p.gen.c_str(), p.lmar.c_str());
  return 0;
}
