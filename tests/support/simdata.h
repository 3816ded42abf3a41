// Deterministic simulator of the three mapping input tables (.exp, .gen, .lmar):
// several chromosomes, linked neighbouring markers, varied allele frequencies, missing
// codes, loci, planted cis effects and tied expression values. Header-only so that the
// simulate tool and the benchmarks share it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "stats/permrng.h"
#include "util/fmtnum.h"

namespace tavix {

struct SimSizes {
  int samples = 500;
  int markers = 200000;
  int genes = 10000;
  int chromosomes = 10;
  uint64_t seed = 1;
};

struct SimPaths {
  std::string exp, gen, lmar;
  std::string planted;  // the genes given a cis effect: gene, marker index, effect
};

inline SimPaths simPaths(const std::string& dir) {
  return {dir + "/sim.exp", dir + "/sim.gen", dir + "/sim.lmar", dir + "/sim.planted"};
}

namespace simdetail {

// The permutation generator (xoshiro256** seeded by SplitMix64), with the draws the
// simulator needs: fast, and the same stream on every platform.
class Rng {
 public:
  explicit Rng(uint64_t seed) : core_(seed) {}
  uint64_t next() { return core_.next(); }
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  int below(int n) { return static_cast<int>(uniform() * n); }
  double normal() {
    const double u = 1.0 - uniform(), v = uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
  }

 private:
  Xoshiro256ss core_;
};

class Writer {
 public:
  explicit Writer(const std::string& path) : f_(std::fopen(path.c_str(), "wb")) {}
  ~Writer() { close(); }
  bool ok() const { return f_ != nullptr && !failed_; }
  std::string& buf() { return buf_; }
  void flushIfFull() {
    if (buf_.size() > (1u << 20)) flush();
  }
  bool close() {
    if (!f_) return false;
    flush();
    failed_ |= std::fclose(f_) != 0;
    f_ = nullptr;
    return !failed_;
  }

 private:
  void flush() {
    if (f_ && std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size()) failed_ = true;
    buf_.clear();
  }
  std::FILE* f_;
  std::string buf_;
  bool failed_ = false;
};

struct SimGene {
  int chrom, start, end;
  bool noCoordinates, reversed;
  int effectMarker = -1;  // index of the marker with a planted effect
  double effect = 0;
};

}  // namespace simdetail

// Writes sim.exp, sim.gen, sim.lmar and sim.planted into dir; false when a file cannot
// be written.
inline bool simulateMappingData(const std::string& dir, const SimSizes& sizes) {
  using namespace simdetail;
  Rng rng(sizes.seed);
  const int S = sizes.samples, C = std::max(1, sizes.chromosomes);
  const SimPaths paths = simPaths(dir);
  auto chromName = [&](int c) {
    return c + 1 == C && C > 1 ? std::string("X") : std::to_string(c + 1);
  };

  // Marker positions: about one per kilobase, each chromosome starting near 1 Mb.
  std::vector<int> chromOf(sizes.markers), position(sizes.markers);
  std::vector<int> firstOf(C + 1, 0);
  for (int c = 0, m = 0; c < C; ++c) {
    firstOf[c] = m;
    const int count = sizes.markers / C + (c < sizes.markers % C ? 1 : 0);
    int pos = 1000000 + rng.below(1000);
    for (int k = 0; k < count; ++k, ++m) {
      pos += 1 + rng.below(1999);
      chromOf[m] = c;
      position[m] = pos;
    }
  }
  firstOf[C] = sizes.markers;

  // Genes spread over the chromosomes; some with planted cis effects.
  std::vector<SimGene> genes(sizes.genes);
  for (int g = 0; g < sizes.genes; ++g) {
    SimGene& x = genes[g];
    x.chrom = static_cast<int>(static_cast<long long>(g) * C / std::max(1, sizes.genes));
    const int lo = firstOf[x.chrom], hi = firstOf[x.chrom + 1];
    const int from = lo < hi ? position[lo] : 1000000, to = lo < hi ? position[hi - 1] : 2000000;
    x.start = from + rng.below(std::max(1, to - from));
    x.end = x.start + 1000 + rng.below(40000);
    x.noCoordinates = rng.uniform() < 0.03;
    x.reversed = rng.uniform() < 0.01;
    if (rng.uniform() < 0.15 && lo < hi) {
      const int target = x.start - 50000 + rng.below(x.end - x.start + 100000);
      const int m = static_cast<int>(
          std::lower_bound(position.begin() + lo, position.begin() + hi, target) -
          position.begin());
      x.effectMarker = std::min(m, hi - 1);
      x.effect = (0.3 + 1.2 * rng.uniform()) * (rng.uniform() < 0.5 ? -1 : 1);
    }
  }
  std::vector<int> effectSlot(sizes.markers, -1);
  int slots = 0;
  for (const SimGene& x : genes)
    if (x.effectMarker >= 0 && effectSlot[x.effectMarker] < 0) effectSlot[x.effectMarker] = slots++;
  std::vector<signed char> dosage(static_cast<size_t>(slots) * S, -1);

  // Markers: two haplotypes per sample whose latent uniforms persist along the
  // chromosome with probability 0.85 per step, so neighbouring markers are linked.
  Writer lmar(paths.lmar);
  if (!lmar.ok()) return false;
  std::string& out = lmar.buf();
  out += "Marker\tChr\tPosition\tLocus";
  for (int s = 0; s < S; ++s) {
    out += "\tS";
    appendInt(out, s + 1);
  }
  std::vector<double> hap(2 * static_cast<size_t>(S));
  int locus = 0;
  for (int m = 0; m < sizes.markers; ++m) {
    if (m == firstOf[chromOf[m]]) {
      for (auto& u : hap) u = rng.uniform();
    } else {
      for (auto& u : hap)
        if (rng.uniform() >= 0.85) u = rng.uniform();
    }
    if (m == firstOf[chromOf[m]] || rng.uniform() < 0.2) ++locus;
    const double maf = 0.02 + 0.48 * rng.uniform();
    const double r = rng.uniform();
    const double missing = r < 0.90 ? 0.005 : r < 0.97 ? 0.03 : 0.15;
    // Two distinct nucleotide homozygote codes (2..5); the first is the common one.
    const int ref = 2 + rng.below(4);
    const int alt = 2 + (ref - 2 + 1 + rng.below(3)) % 4;
    out += "\nrs";
    appendInt(out, m + 1);
    out += '\t';
    out += chromName(chromOf[m]);
    out += '\t';
    appendInt(out, position[m]);
    out += '\t';
    appendInt(out, locus);
    for (int s = 0; s < S; ++s) {
      const int d = (hap[2 * s] < maf) + (hap[2 * s + 1] < maf);
      const bool miss = rng.uniform() < missing;
      if (effectSlot[m] >= 0 && !miss)
        dosage[static_cast<size_t>(effectSlot[m]) * S + s] = static_cast<signed char>(d);
      out += '\t';
      out += static_cast<char>('0' + (miss ? 0 : d == 0 ? ref : d == 1 ? 1 : alt));
    }
    lmar.flushIfFull();
  }
  if (!lmar.close()) return false;

  // Coordinates, in shuffled order; a few genes lack a line or have start > end.
  Writer gen(paths.gen);
  if (!gen.ok()) return false;
  gen.buf() += "Gene\tChr\tStart\tEnd";
  std::vector<int> order(sizes.genes);
  for (int g = 0; g < sizes.genes; ++g) order[g] = g;
  for (int g = sizes.genes - 1; g > 0; --g) std::swap(order[g], order[rng.below(g + 1)]);
  char id[32];
  for (int g : order) {
    const SimGene& x = genes[g];
    if (x.noCoordinates) continue;
    std::snprintf(id, sizeof id, "\nENSG%08d\t", g + 1);
    gen.buf() += id;
    gen.buf() += chromName(x.chrom);
    gen.buf() += '\t';
    appendInt(gen.buf(), x.reversed ? x.end : x.start);
    gen.buf() += '\t';
    appendInt(gen.buf(), x.reversed ? x.start : x.end);
    gen.flushIfFull();
  }
  if (!gen.close()) return false;

  // Expression: noise plus the planted effect; rounded so that ties occur, coarsely for
  // a fifth of the genes and to counts for a tenth.
  Writer exp(paths.exp);
  if (!exp.ok()) return false;
  exp.buf() += "Gene";
  for (int s = 0; s < S; ++s) {
    exp.buf() += "\tS";
    appendInt(exp.buf(), s + 1);
  }
  char num[32];
  for (int g = 0; g < sizes.genes; ++g) {
    const SimGene& x = genes[g];
    std::snprintf(id, sizeof id, "\nENSG%08d", g + 1);
    exp.buf() += id;
    const double r = rng.uniform();
    const int style = r < 0.7 ? 0 : r < 0.9 ? 1 : 2;
    const double base = 5 + 3 * rng.uniform();
    for (int s = 0; s < S; ++s) {
      double v = base + rng.normal();
      if (x.effectMarker >= 0) {
        const int d = dosage[static_cast<size_t>(effectSlot[x.effectMarker]) * S + s];
        if (d > 0) v += x.effect * d;
      }
      int len;
      if (style == 0) len = std::snprintf(num, sizeof num, "\t%.2f", v);
      else if (style == 1) len = std::snprintf(num, sizeof num, "\t%.1f", v);
      else
        len = std::snprintf(num, sizeof num, "\t%d",
                            static_cast<int>(std::max(0.0, std::exp(v / 3))));
      exp.buf().append(num, static_cast<size_t>(len));
    }
    exp.flushIfFull();
  }
  if (!exp.close()) return false;

  // The truth, for checks of what the mapping finds.
  Writer planted(paths.planted);
  if (!planted.ok()) return false;
  planted.buf() += "Gene\tMarkerIndex\tEffect";
  for (int g = 0; g < sizes.genes; ++g) {
    const SimGene& x = genes[g];
    if (x.effectMarker < 0) continue;
    const int len = std::snprintf(num, sizeof num, "\t%d\t%.3f", x.effectMarker, x.effect);
    std::snprintf(id, sizeof id, "\nENSG%08d", g + 1);
    planted.buf() += id;
    planted.buf().append(num, static_cast<size_t>(len));
  }
  return planted.close();
}

}  // namespace tavix
