// Simulated inputs for the linkage-disequilibrium benchmarks: wide marker tables with
// haplotype blocks and result tables of the mapping engines. Deterministic per seed.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "util/fmtnum.h"

namespace tavix {

namespace ldsim {

struct MarkerRow {
  std::string id, chr;
  int pos;
  std::vector<std::string> genotypes;  // two-letter texts, "NN" missing
};

// Markers of one chromosome: blocks of 5-60 markers share a few founder haplotypes,
// copied with 2 % allele noise; inside a block most markers repeat one of 1-3 founder
// patterns, so they fall into tagging groups of high LD. Blocks are independent.
// Spacing averages `spacing` bp.
class BlockSimulator {
 public:
  BlockSimulator(int samples, uint32_t seed) : samples_(samples), rng_(seed) {}

  std::vector<MarkerRow> chromosome(const std::string& chr, int markers, int spacing,
                                    int& idCounter) {
    std::vector<MarkerRow> rows;
    std::uniform_int_distribution<int> blockLen(5, 60), founders(2, 6), gap(1, 2 * spacing);
    std::uniform_real_distribution<double> unit(0, 1);
    static const char* kPairs[] = {"AG", "CT", "AC", "GT", "AT", "CG"};
    int pos = 0;
    while (static_cast<int>(rows.size()) < markers) {
      const int len = std::min(blockLen(rng_), markers - static_cast<int>(rows.size()));
      const int nf = founders(rng_);
      // Founder alleles per marker, and each sample's two founders for the block.
      // Most markers of a block repeat one of a few founder patterns (tagging groups);
      // the rest get a pattern of their own.
      auto randomPattern = [&] {
        std::vector<int> p(nf);
        for (int& a : p) a = unit(rng_) < 0.5;
        return p;
      };
      std::vector<std::vector<int>> shared(1 + rng_() % 3);
      for (auto& p : shared) p = randomPattern();
      std::vector<std::vector<int>> founder(nf, std::vector<int>(len));
      for (int m = 0; m < len; ++m) {
        const std::vector<int> p = unit(rng_) < 0.8 ? shared[rng_() % shared.size()]
                                                    : randomPattern();
        for (int f = 0; f < nf; ++f) founder[f][m] = p[f];
      }
      std::vector<double> w(nf);
      for (double& x : w) x = 0.2 + unit(rng_);
      std::discrete_distribution<int> pick(w.begin(), w.end());
      std::vector<int> h1(samples_), h2(samples_);
      for (int s = 0; s < samples_; ++s) h1[s] = pick(rng_), h2[s] = pick(rng_);
      for (int m = 0; m < len; ++m) {
        MarkerRow r;
        r.id = "rs" + std::to_string(++idCounter);
        r.chr = chr;
        pos += gap(rng_);
        r.pos = pos;
        const char* letters = kPairs[rng_() % 6];
        r.genotypes.reserve(samples_);
        for (int s = 0; s < samples_; ++s) {
          if (unit(rng_) < 0.01) {
            r.genotypes.emplace_back("NN");
            continue;
          }
          int a = founder[h1[s]][m], b = founder[h2[s]][m];
          if (unit(rng_) < 0.02) a ^= 1;
          if (unit(rng_) < 0.02) b ^= 1;
          r.genotypes.push_back(std::string{letters[a], letters[b]});
        }
        rows.push_back(std::move(r));
      }
    }
    return rows;
  }

 private:
  int samples_;
  std::mt19937 rng_;
};

// One result row per (gene, marker): genes of `perGene` markers each, consecutive markers
// grouped into loci of 1-8; p-values uniform on a log scale, 0.1 % failed tests (-1).
inline void appendResultRows(std::string& out, int gene, int perGene, uint32_t seed,
                             int& locusCounter) {
  std::mt19937 rng(seed + static_cast<uint32_t>(gene));
  std::uniform_real_distribution<double> unit(0, 1);
  const std::string g = "ENSG" + std::to_string(100000 + gene);
  const std::string chr = std::to_string(1 + gene % 22);
  int left = 0;
  int pos = 1000 + static_cast<int>(rng() % 1000000);
  for (int m = 0; m < perGene; ++m) {
    if (left == 0) {
      left = 1 + static_cast<int>(rng() % 8);
      ++locusCounter;
    }
    --left;
    pos += 1 + static_cast<int>(rng() % 2000);
    out += '\n';
    out += g;
    out += '\t';
    out += chr;
    out += "\trs";
    appendInt(out, static_cast<long long>(gene) * perGene + m);
    out += '\t';
    out += chr;
    out += '\t';
    appendInt(out, pos);
    out += '\t';
    appendInt(out, locusCounter);
    out += '\t';
    appendDouble(out, unit(rng) < 0.001 ? -1.0 : std::pow(10.0, -8 * unit(rng)));
  }
}

}  // namespace ldsim

}  // namespace tavix
