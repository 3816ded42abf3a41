// Writes a deterministic long genotype table for the longtowide benchmark:
//   longtowide_gen SAMPLES MARKERS OUTFILE [grouped|interleaved]
// grouped: all records of a sample together (the fast case); interleaved: marker by
// marker, one line per sample.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s SAMPLES MARKERS OUTFILE [grouped|interleaved]\n", argv[0]);
    return 1;
  }
  const long samples = std::atol(argv[1]), markers = std::atol(argv[2]);
  const bool interleaved = argc > 4 && std::strcmp(argv[4], "interleaved") == 0;
  std::FILE* f = std::fopen(argv[3], "wb");
  if (!f) return 1;
  // The fixed seed makes the table the same on every run with the same arguments.
  std::mt19937 rng(12345);
  // Each marker's leading columns are built once, so all samples' records of a marker share id,
  // chromosome and position; chromosomes and positions are random, not sorted.
  std::vector<std::string> lead(markers);  // "rsN\tCHR\tPOS\t"
  const char* chrs[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12",
                        "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "X"};
  for (long m = 0; m < markers; ++m)
    lead[m] = "rs" + std::to_string(1000000 + m) + "\t" + chrs[rng() % 23] + "\t" +
              std::to_string(rng() % 250000000) + "\t";
  const char bases[] = "ACGT";
  std::string buf;
  // Appends one record: the marker's lead, sample id NA followed by 10000 + s, and two alleles
  // taken from the low two bit pairs of a single draw; the buffer is written out once it passes 1
  // MiB.
  auto line = [&](long s, long m) {
    buf += lead[m];
    buf += "NA";
    buf += std::to_string(10000 + s);
    buf += '\t';
    const unsigned r = rng();
    buf += bases[r & 3];
    buf += '\t';
    buf += bases[(r >> 2) & 3];
    buf += '\n';
    if (buf.size() > (1 << 20)) {
      std::fwrite(buf.data(), 1, buf.size(), f);
      buf.clear();
    }
  };
  buf = "SNP Name\tChr\tPosition\tSample ID\tAllele1\tAllele2\n";
  // Interleaved writes every sample of marker 0, then of marker 1; grouped writes every marker of
  // sample 0 first.
  if (interleaved) {
    for (long m = 0; m < markers; ++m)
      for (long s = 0; s < samples; ++s) line(s, m);
  } else {
    for (long s = 0; s < samples; ++s)
      for (long m = 0; m < markers; ++m) line(s, m);
  }
  // Writes the tail still under the 1 MiB flush size.
  std::fwrite(buf.data(), 1, buf.size(), f);
  return std::fclose(f) == 0 ? 0 : 1;
}
