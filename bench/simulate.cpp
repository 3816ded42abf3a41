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
  SimSpec spec;
  if (argc > 2) spec.samples = std::atoi(argv[2]);
  if (argc > 3) spec.markers = std::atoi(argv[3]);
  if (argc > 4) spec.genes = std::atoi(argv[4]);
  if (argc > 5) spec.seed = std::strtoull(argv[5], nullptr, 10);
  if (argc > 6) spec.chromosomes = std::atoi(argv[6]);
  if (spec.samples < 1 || spec.markers < 0 || spec.genes < 0 || spec.chromosomes < 1) {
    std::printf("ERROR: sizes must be positive.\n");
    return 1;
  }
  if (!simulateMappingData(argv[1], spec)) {
    std::printf("ERROR: Cannot write the simulated tables into %s.\n", argv[1]);
    return 1;
  }
  const SimPaths p = simPaths(argv[1]);
  std::printf("%s\n%s\n%s\n", p.exp.c_str(), p.gen.c_str(), p.lmar.c_str());
  return 0;
}
