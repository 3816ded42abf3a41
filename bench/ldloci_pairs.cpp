// Times the locus builder alone on a wide marker table and counts its pairwise
// estimates (the figures ldloci's run time depends on).
//   ldloci_pairs FILE.mar [CUTOFF] [MEASURE] [BPLIM] [plain]
// With "plain" the reference builder (computeLD on the markers) is timed instead.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "ld/ldloci.h"
#include "model/marker.h"
#include "util/console.h"
#include "util/fastnum.h"
#include "util/fieldcopies.h"
#include "util/linereader.h"

int main(int argc, char** argv) {
  using namespace tavix;
  if (argc < 2) {
    std::fprintf(stderr, "usage: ldloci_pairs FILE.mar [CUTOFF] [MEASURE] [BPLIM] [plain]\n");
    return 1;
  }
  // Defaults are cutoff 0.8, measure 'R' and distance limit 500000; only the first character of
  // MEASURE is used.
  const double cutoff = argc > 2 ? std::atof(argv[2]) : 0.8;
  const char measure = argc > 3 ? argv[3][0] : 'R';
  const int bplim = argc > 4 ? std::atoi(argv[4]) : 500000;
  const bool plain = argc > 5 && std::string(argv[5]) == "plain";
  LineReader in(argv[1]);
  std::string_view line;
  // The first line is the header; a file without one exits with status 1 and no message.
  if (!in.next(line)) return 1;
  std::vector<Marker> group;
  long long pairs = 0, markers = 0;
  int locus = 1;
  double seconds = 0, cpuSeconds = 0;
  // Locates the markers gathered so far, timing only that call in wall and CPU seconds, then
  // empties the group; locus is not reset, so numbering continues across chromosomes.
  auto flush = [&] {
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    pairs += plain ? locateGroupPlain(group, cutoff, measure, bplim, locus, nullptr)
                   : locateGroup(group, cutoff, measure, bplim, locus, nullptr);
    cpuSeconds += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    markers += static_cast<long long>(group.size());
    group.clear();
  };
  while (in.next(line)) {
    std::vector<std::string> f = parsestr(std::string(line), '\t');
    // Rows with fewer than four fields or an empty marker id are skipped.
    if (f.size() < 4 || f[0].empty()) continue;
    // A group ends when the chromosome changes, so a chromosome whose rows are split into separate
    // runs is located as separate groups.
    if (!group.empty() && group.back().markerChrRef() != f[1]) flush();
    // Every field from the fourth on is a genotype.
    std::vector<std::string> g(f.begin() + 3, f.end());
    group.emplace_back(g, 'G', f[0], f[1], fastToInt(f[2]));
  }
  // The last chromosome has no following row to trigger its flush.
  flush();
  char report[256];
  // Loci found are locus - 1 because locus starts at 1 and holds the next number to assign.
  std::snprintf(report, sizeof report,
                "markers %lld  loci %d  estimates %lld  locate %.2f s wall, %.2f s CPU  "
                "%.0f estimates/s wall, %.0f per CPU second",
                markers, locus - 1, pairs, seconds, cpuSeconds, pairs / seconds,
                pairs / cpuSeconds);
  consoleLine(report);
  return 0;
}
