// markerload FILE [REPEATS]
// Loads a located marker table (text or binary) as the mapping commands do, one thread,
// REPEATS times (default 3), and prints the markers held and the CPU seconds of the
// fastest load (user + sys, getrusage).
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/markerinput.h"
#include "util/console.h"

namespace {

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tavix;
  if (argc < 2) {
    consoleLine("usage: markerload FILE [REPEATS]");
    return 1;
  }
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  double best = 1e300;
  size_t held = 0;
  for (int r = 0; r < repeats; ++r) {
    std::vector<Marker2> markers;
    const double t0 = cpuSeconds();
    if (!readLocatedMarkers(argv[1], markers)) return 1;
    best = std::min(best, cpuSeconds() - t0);
    held = markers.size();
  }
  char line[200];
  std::snprintf(line, sizeof line, "%s\t%zu markers\t%.3f s CPU", argv[1], held, best);
  consoleLine(line);
  return 0;
}
