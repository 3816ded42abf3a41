// Writes benchmark inputs for ldloci and ldcorr (to /tmp, never to the repository).
//   ld_simulate mar OUT SAMPLES MARKERS CHROMOSOMES [SEED]
//   ld_simulate res OUT ROWS [MARKERS_PER_GENE] [SEED]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/ld_sim.h"

namespace tavix {

namespace {

// Writes the whole buffer and then empties it even when the write falls short, so memory stays
// bounded; the result is true only when fwrite took every byte, and callers fold it into their
// running ok flag.
bool writeAll(std::FILE* f, std::string& buf) {
  const bool ok = std::fwrite(buf.data(), 1, buf.size(), f) == buf.size();
  buf.clear();
  return ok;
}

int usage() {
  std::fprintf(stderr,
               "usage: ld_simulate mar OUT SAMPLES MARKERS CHROMOSOMES [SEED]\n"
               "       ld_simulate res OUT ROWS [MARKERS_PER_GENE] [SEED]\n");
  return 1;
}

}  // namespace

}  // namespace tavix

int main(int argc, char** argv) {
  using namespace tavix;
  // No mode can run with fewer than four arguments; "mar" needs six, which the branch below
  // checks, and a short "mar" call falls through to the final else.
  if (argc < 4) return usage();
  const std::string mode = argv[1];
  std::FILE* f = std::fopen(argv[2], "wb");
  if (!f) {
    std::fprintf(stderr, "cannot open %s\n", argv[2]);
    return 1;
  }
  std::string buf;
  bool ok = true;
  if (mode == "mar" && argc >= 6) {
    const int samples = std::atoi(argv[3]), markers = std::atoi(argv[4]);
    const int chromosomes = std::atoi(argv[5]);
    const uint32_t seed = argc > 6 ? static_cast<uint32_t>(std::atol(argv[6])) : 1;
    buf = "MarkerID\tMarkerChr\tMarkerPos";
    for (int s = 0; s < samples; ++s) buf += "\tS" + std::to_string(s + 1);
    ldsim::BlockSimulator sim(samples, seed);
    int id = 0;
    for (int c = 0; c < chromosomes; ++c) {
      // Spreads the markers as evenly as possible, giving the first remainder chromosomes one
      // extra: 10 markers on 3 chromosomes give 4, 3 and 3.
      const int n = markers / chromosomes + (c < markers % chromosomes ? 1 : 0);
      // Generated in slices so memory stays small.
      for (int done = 0; done < n;) {
        const int slice = std::min(2000, n - done);
        for (const auto& r : sim.chromosome(std::to_string(c + 1), slice, 5000, id)) {
          buf += '\n';
          buf += r.id + '\t' + r.chr + '\t';
          // Each slice is a fresh chromosome call whose positions restart near zero, so shifting
          // by the markers already done times the 5000 spacing places later slices about where
          // earlier ones ended; the id counter runs on across slices and chromosomes.
          appendInt(buf, r.pos + done * 5000);
          for (const auto& g : r.genotypes) {
            buf += '\t';
            buf += g;
          }
        }
        done += slice;
        ok = ok && writeAll(f, buf);
      }
    }
  } else if (mode == "res") {
    const long long rows = std::atoll(argv[3]);
    const int perGene = argc > 4 ? std::atoi(argv[4]) : 500;
    const uint32_t seed = argc > 5 ? static_cast<uint32_t>(std::atol(argv[5])) : 1;
    buf = "Gene\tGChr\tMarker\tMChr\tPosition\tLocus\tPval";
    int locus = 0;
    // Each gene takes perGene rows and the last may be shorter: 1200 rows at 500 per gene give
    // genes of 500, 500 and 200; the locus counter runs on across genes.
    for (long long done = 0, gene = 0; done < rows; done += perGene, ++gene) {
      const int n = static_cast<int>(std::min<long long>(perGene, rows - done));
      ldsim::appendResultRows(buf, static_cast<int>(gene), n, seed, locus);
      // Writes once the buffer passes 4 MiB (1 << 22) so the text of very large tables never sits
      // in memory at once.
      if (buf.size() > (1 << 22)) ok = ok && writeAll(f, buf);
    }
    ok = ok && writeAll(f, buf);
  } else {
    std::fclose(f);
    return usage();
  }
  // fclose is called first so the file is closed even after an earlier write failed.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::fprintf(stderr, "write failed: %s\n", argv[2]);
  return ok ? 0 : 1;
}
