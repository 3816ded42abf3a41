// markerload FILE [REPEATS [records]]
// Loads a located marker table (text or binary) as the mapping commands do, one thread,
// REPEATS times (default 3), and prints the markers held and the CPU seconds of the
// fastest load (user + sys, getrusage). With "records", a binary table is read into its
// stored records alone (checked, codes packed), without building markers.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/markerfilereader.h"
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
    consoleLine("usage: markerload FILE [REPEATS [records]]");
    return 1;
  }
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const bool records = argc > 3 && std::string(argv[3]) == "records";
  double best = 1e300;
  size_t held = 0;
  for (int r = 0; r < repeats; ++r) {
    const double t0 = cpuSeconds();
    if (records) {
      std::vector<PackedCodes> codes;
      const MarkerFile f(argv[1]);
      std::string buffer;
      for (size_t b = 0; b < f.blocks().size(); ++b)
        f.readBlock(b, buffer, [&](MarkerRecord& m) {
          codes.push_back(std::move(m.codes));
          return true;
        });
      held = codes.size();
    } else {
      std::vector<Marker2> markers;
      if (!readLocatedMarkers(argv[1], markers)) return 1;
      held = markers.size();
    }
    best = std::min(best, cpuSeconds() - t0);
  }
  char line[200];
  std::snprintf(line, sizeof line, "%s\t%zu markers\t%.3f s CPU", argv[1], held, best);
  consoleLine(line);
  return 0;
}
