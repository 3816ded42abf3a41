// vcf_gen: writes a VCF of random bi-allelic genotypes to standard output, for the
// vcftowide benchmark (pipe it through bgzip).
//
//   vcf_gen SAMPLES MARKERS [SEED]
//
// Ten chromosomes of equal marker count, ascending positions, one ALT per marker,
// allele frequencies uniform on [0.05, 0.95], about 1 % missing calls, a tenth of the
// calls phased, and every 50th record an indel (skipped by vcftowide).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: vcf_gen SAMPLES MARKERS [SEED]\n");
    return 1;
  }
  const int samples = std::atoi(argv[1]);
  const long long markers = std::atoll(argv[2]);
  std::mt19937_64 rng(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1);
  std::uniform_real_distribution<double> unit(0, 1);
  std::string out = "##fileformat=VCFv4.2\n";
  for (int c = 1; c <= 10; ++c) out += "##contig=<ID=" + std::to_string(c) + ">\n";
  out += "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n";
  out += "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT";
  for (int s = 1; s <= samples; ++s) out += "\tS" + std::to_string(s);
  out += "\n";
  const char* const bases = "ACGT";
  const long long perChr = (markers + 9) / 10;
  for (long long m = 0; m < markers; ++m) {
    const long long chr = m / perChr + 1;
    const long long pos = (m % perChr) * 150 + 1 + static_cast<long long>(rng() % 100);
    const int r = static_cast<int>(rng() % 4), a = (r + 1 + static_cast<int>(rng() % 3)) % 4;
    out += std::to_string(chr) + "\t" + std::to_string(pos) + "\trs" + std::to_string(m + 1) + "\t";
    out += bases[r];
    out += "\t";
    if (m % 50 == 49) out += bases[a], out += bases[r];  // an insertion
    else out += bases[a];
    out += "\t.\tPASS\t.\tGT";
    const double p = 0.05 + 0.9 * unit(rng);
    for (int s = 0; s < samples; ++s) {
      if (unit(rng) < 0.01) {
        out += "\t./.";
        continue;
      }
      const int x = unit(rng) < p, y = unit(rng) < p;
      out += '\t';
      out += static_cast<char>('0' + x);
      out += unit(rng) < 0.1 ? '|' : '/';
      out += static_cast<char>('0' + y);
    }
    out += "\n";
    if (out.size() > (1 << 20)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
