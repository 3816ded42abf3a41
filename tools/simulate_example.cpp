// simulate_example: writes the bundled example dataset of examples/.
//
//   simulate_example OUTDIR [SEED]
//
// Files written into OUTDIR (which must exist):
//   genotypes.long     long genotype table, one line per sample and marker, in the
//                      default columns of longtowide: MarkerID, Chr, Position,
//                      SampleID, Allele1, Allele2; grouped by sample (samples in
//                      plate order, not in expression order), markers sorted by
//                      identifier rather than by position; a missing call is "-" "-"
//   samples.txt        sample list (header, then one identifier a line) giving the
//                      column order of expression.exp, for longtowide -samples
//   expression.exp     expression table: gene identifier, then one value per sample
//   genes.gen          gene-coordinate table: gene, chromosome, start, end
//   network.gra        interaction network: one pair of genes a line
//   planted_cis.tsv    the genes given a cis effect, with their causal marker
//   planted_trans.tsv  the network pairs given a trans effect: the causal marker of
//                      the window gene's cis effect also shifts the partner gene
//   genotypes.vcf      the called genotypes as VCF (samples in expression order,
//                      markers by position, REF and ALT per marker, "./." missing)
//   expression.bed     the expression values as a BED table (0-based starts, samples
//                      in plate order, so that vcftowide/bedtoexp -match reorders them)
//   covariates.txt     covariate table (batch, sex, rin), samples in expression order
//   hidden_cis.tsv     the planted cis genes whose effect a strong batch effect hides
//                      until the covariates are regressed out
//
// The model. Three chromosomes carry markers in haplotype blocks: each block has a
// few founder haplotypes with unequal frequencies, each marker of the block splits
// the founders into two allele groups (markers sharing a split are in near-perfect
// LD), and every sample draws two founders per block independently, so blocks are
// unlinked. Calls get a small error rate and a few missing values; a few poor
// markers miss many calls. Expression is mean + sd * (noise + effects), where an
// effect is beta * (alt allele dosage - its mean) of the causal marker's true
// genotype. Causal markers are chosen so that the plain filters of ciseqtl pass
// them (call rate, minor-allele frequency at least 0.25, Hardy-Weinberg) and so
// that their whole block lies inside the gene's default cis window (50 kb); trans
// partners lie on another chromosome and take part in no other network edge.
//
// Deterministic: a 64-bit SplitMix generator, normal deviates as the sum of twelve
// uniforms (no library mathematics), numbers written with fixed decimals; the same
// seed gives byte-identical files on any IEEE-754 machine.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "stats/permrng.h"
#include "util/console.h"

namespace tavix {

namespace {

constexpr int kSamples = 100;
constexpr int kChromosomes = 3;
constexpr int kMarkersPerChr[kChromosomes] = {1200, 1000, 800};
constexpr int kGenesPerChr[kChromosomes] = {110, 90, 70};
constexpr int kPlantedCis = 55;
constexpr int kPlantedTrans = 10;
constexpr int kRandomEdges = 300;
constexpr int kCisWindow = 50000;     // ciseqtl's default window
constexpr int kCausalMargin = 40000;  // causal block kept this far inside the window
constexpr double kMissingRate = 0.005;
constexpr double kPoorMarkerShare = 0.04;
constexpr double kErrorRate = 0.002;
constexpr uint64_t kDefaultSeed = 20240611;
constexpr int kHiddenCis = 8;
// The covariates draw from a stream of their own, so the other files keep their draws.
constexpr uint64_t kCovariateStream = 0xC0DA5EEDull;

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  // SplitMix64: the project's output function over a Weyl sequence.
  uint64_t next() { return splitMix64Mix(state_ += 0x9E3779B97F4A7C15ull); }
  // Uniform on [0, 1).
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // Uniform integer on [0, n).
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  double between(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  // Approximately standard normal (Irwin-Hall, twelve uniforms).
  double normal() {
    double s = 0;
    for (int i = 0; i < 12; ++i) s += uniform();
    return s - 6.0;
  }

 private:
  uint64_t state_;
};

struct Block {
  std::vector<double> founderFreq;  // cumulative
  std::vector<int> markers;         // indices into the marker vector
};

struct Marker {
  std::string id;
  int chr = 0;
  int pos = 0;
  int block = 0;
  char ref = 'A', alt = 'G';
  std::vector<int> dosage;  // true alt-allele count per sample (expression order)
  std::vector<int> called;  // called alt count, -1 when missing
  double altFreq = 0;       // true alt-allele frequency in the panel
};

struct Gene {
  std::string id;
  int chr = 0;
  int start = 0, end = 0;
  double mean = 0, sd = 0;
  std::vector<double> effect;  // sum of planted effects per sample, in sd units
};

struct Planted {
  int gene;
  int marker;
  double beta;
};

struct PlantedTrans {
  int windowGene;
  int partnerGene;
  int marker;
  double beta;
};

int drawFounder(Rng& rng, const std::vector<double>& cumulative) {
  double u = rng.uniform();
  for (size_t k = 0; k + 1 < cumulative.size(); ++k)
    if (u < cumulative[k]) return static_cast<int>(k);
  return static_cast<int>(cumulative.size()) - 1;
}

// A founder split with at least one founder on each side, as a bit mask.
unsigned drawSplit(Rng& rng, int founders) {
  unsigned full = (1u << founders) - 1;
  for (;;) {
    unsigned m = static_cast<unsigned>(rng.below(static_cast<int>(full) + 1));
    if (m != 0 && m != full) return m;
  }
}

void drawAlleles(Rng& rng, char& ref, char& alt) {
  static const char* const kPairs[] = {"AG", "CT", "AG", "CT", "AC", "AT", "CG", "GT"};
  const char* p = kPairs[rng.below(8)];
  bool swap = rng.below(2) == 1;
  ref = p[swap ? 1 : 0];
  alt = p[swap ? 0 : 1];
}

// Call-rate, minor-allele frequency and Hardy-Weinberg chi-square as ciseqtl
// computes them from the called genotypes (major = the more frequent homozygote).
struct MarkerQuality {
  double callRate = 0, maf = 0, hwChi2 = 0;
};

MarkerQuality quality(const Marker& m) {
  int n = 0, het = 0, hom0 = 0, hom2 = 0;
  for (int c : m.called) {
    if (c < 0) continue;
    ++n;
    if (c == 1) ++het;
    else if (c == 0) ++hom0;
    else ++hom2;
  }
  MarkerQuality q;
  if (n == 0) return q;
  int major = std::max(hom0, hom2);
  double p = (2.0 * major + het) / (2.0 * n);
  double qq = 1 - p;
  q.callRate = static_cast<double>(n) / static_cast<double>(m.called.size());
  q.maf = qq;
  double o1 = (2 * n * p - het) * 0.5, e1 = p * p * n;
  double o2 = (2 * n * qq - het) * 0.5, e2 = qq * qq * n;
  double e3 = 2 * p * qq * n;
  q.hwChi2 = (e1 > 0 && e2 > 0 && e3 > 0)
                 ? (o1 - e1) * (o1 - e1) / e1 + (o2 - e2) * (o2 - e2) / e2 +
                       (het - e3) * (het - e3) / e3
                 : 1e30;
  return q;
}

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    consoleText("ERROR: Cannot write " + path + "\n");
    return false;
  }
  return true;
}

// Samples: S001 ... S100 in expression order.
std::vector<std::string> sampleNames() {
  std::vector<std::string> samples;
  for (int s = 1; s <= kSamples; ++s) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "S%03d", s);
    samples.push_back(buf);
  }
  return samples;
}

// Markers in haplotype blocks, chromosome by chromosome.
void drawMarkers(Rng& rng, std::vector<Marker>& markers, std::vector<Block>& blocks) {
  for (int c = 0; c < kChromosomes; ++c) {
    int pos = rng.between(10000, 60000);
    int made = 0;
    while (made < kMarkersPerChr[c]) {
      int size = std::min(rng.between(1, 10), kMarkersPerChr[c] - made);
      int founders = rng.between(2, 5);
      Block b;
      double total = 0;
      std::vector<double> w(founders);
      for (auto& x : w) total += (x = rng.between(0.15, 1.0));
      double acc = 0;
      for (double x : w) b.founderFreq.push_back(acc += x / total);
      std::vector<unsigned> splits(rng.between(1, 3));
      for (auto& s : splits) s = drawSplit(rng, founders);

      // Founder pair of every sample in this block.
      std::vector<int> h1(kSamples), h2(kSamples);
      for (int s = 0; s < kSamples; ++s) {
        h1[s] = drawFounder(rng, b.founderFreq);
        h2[s] = drawFounder(rng, b.founderFreq);
      }
      for (int k = 0; k < size; ++k) {
        Marker m;
        m.chr = c + 1;
        m.pos = pos;
        m.block = static_cast<int>(blocks.size());
        drawAlleles(rng, m.ref, m.alt);
        // Mostly a shared split of the block; now and then a split of its own.
        unsigned split = rng.uniform() < 0.15 ? drawSplit(rng, founders)
                                              : splits[rng.below(static_cast<int>(splits.size()))];
        double prevCum = 0;
        for (int f = 0; f < founders; ++f) {
          if (split >> f & 1u) m.altFreq += b.founderFreq[f] - prevCum;
          prevCum = b.founderFreq[f];
        }
        double missing = kMissingRate;
        if (rng.uniform() < kPoorMarkerShare) { missing = rng.between(0.06, 0.2); }
        for (int s = 0; s < kSamples; ++s) {
          int d = static_cast<int>(split >> h1[s] & 1u) + static_cast<int>(split >> h2[s] & 1u);
          m.dosage.push_back(d);
          int called = d;
          if (rng.uniform() < kErrorRate) called = rng.below(3);
          if (rng.uniform() < missing) called = -1;
          m.called.push_back(called);
        }
        b.markers.push_back(static_cast<int>(markers.size()));
        markers.push_back(std::move(m));
        ++made;
        pos += rng.between(1500, 7000);
      }
      blocks.push_back(std::move(b));
      pos += rng.between(8000, 30000);
    }
  }
}

// Marker identifiers: distinct rs numbers unrelated to position.
void nameMarkers(Rng& rng, std::vector<Marker>& markers) {
  std::set<int> used;
  for (auto& m : markers) {
    int n;
    do n = rng.between(100000, 9999999);
    while (!used.insert(n).second);
    m.id = "rs";
    m.id += std::to_string(n);
  }
}

// Genes spread over the span of each chromosome's markers.
std::vector<Gene> placeGenes(Rng& rng, const std::vector<Marker>& markers) {
  std::vector<Gene> genes;
  std::vector<int> first(kChromosomes + 1, 0), last(kChromosomes + 1, 0);
  for (const auto& m : markers) {
    if (first[m.chr] == 0) first[m.chr] = m.pos;
    last[m.chr] = m.pos;
  }
  int number = 1;
  for (int c = 1; c <= kChromosomes; ++c) {
    std::vector<int> starts;
    for (int g = 0; g < kGenesPerChr[c - 1]; ++g)
      starts.push_back(rng.between(first[c], last[c] - 100000));
    std::sort(starts.begin(), starts.end());
    for (size_t g = 0; g < starts.size(); ++g) {
      Gene gene;
      char buf[16];
      std::snprintf(buf, sizeof buf, "G%03d", number++);
      gene.id = buf;
      gene.chr = c;
      gene.start = starts[g];
      int room = g + 1 < starts.size() ? starts[g + 1] - starts[g] - 500 : 80000;
      gene.end = gene.start + std::max(500, std::min(rng.between(2000, 80000), room));
      gene.mean = rng.between(5.0, 11.0);
      gene.sd = rng.between(0.3, 0.9);
      gene.effect.assign(kSamples, 0.0);
      genes.push_back(std::move(gene));
    }
  }
  return genes;
}

void addEffect(Gene& g, const Marker& m, double beta) {
  for (int s = 0; s < kSamples; ++s) g.effect[s] += beta * (m.dosage[s] - 2 * m.altFreq);
}

// Planted cis effects; isCis marks their genes.
std::vector<Planted> plantCis(Rng& rng, const std::vector<Gene>& genes,
                              const std::vector<Marker>& markers, const std::vector<Block>& blocks,
                              std::vector<char>& isCis) {
  std::vector<Planted> cis;
  isCis.assign(genes.size(), 0);
  std::vector<int> order(genes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  for (size_t i = order.size(); i > 1; --i)
    std::swap(order[i - 1], order[rng.below(static_cast<int>(i))]);
  for (int gi : order) {
    if (static_cast<int>(cis.size()) == kPlantedCis) break;
    const Gene& g = genes[gi];
    int lo = g.start - kCisWindow + kCausalMargin, hi = g.end + kCisWindow - kCausalMargin;
    std::vector<int> candidates;
    for (size_t mi = 0; mi < markers.size(); ++mi) {
      const Marker& m = markers[mi];
      if (m.chr != g.chr || m.pos < lo || m.pos > hi) continue;
      const Block& b = blocks[m.block];
      if (markers[b.markers.front()].pos < lo || markers[b.markers.back()].pos > hi) continue;
      MarkerQuality q = quality(m);
      if (q.callRate >= 0.97 && q.maf >= 0.25 && q.hwChi2 <= 3.84)
        candidates.push_back(static_cast<int>(mi));
    }
    if (candidates.empty()) continue;
    int mi = candidates[rng.below(static_cast<int>(candidates.size()))];
    double beta = rng.between(1.0, 1.8) * (rng.below(2) ? 1 : -1);
    cis.push_back({gi, mi, beta});
    isCis[gi] = 1;
  }
  return cis;
}

// Planted trans effects: the causal marker of a cis gene A also shifts a partner
// B on another chromosome. inTrans marks the genes of both sides.
std::vector<PlantedTrans> plantTrans(Rng& rng, const std::vector<Gene>& genes,
                                     const std::vector<Planted>& cis,
                                     const std::vector<char>& isCis, std::vector<char>& inTrans) {
  std::vector<PlantedTrans> trans;
  inTrans.assign(genes.size(), 0);
  for (size_t k = 0; k < cis.size() && static_cast<int>(trans.size()) < kPlantedTrans; ++k) {
    const Planted& p = cis[k];
    for (int tries = 0; tries < 1000; ++tries) {
      int b = rng.below(static_cast<int>(genes.size()));
      if (isCis[b] || inTrans[b] || genes[b].chr == genes[p.gene].chr) continue;
      double beta = rng.between(1.2, 1.7) * (rng.below(2) ? 1 : -1);
      trans.push_back({p.gene, b, p.marker, beta});
      inTrans[p.gene] = inTrans[b] = 1;
      break;
    }
  }
  return trans;
}

// Covariates: batch and sex (0/1) and an RNA quality score. Every gene gets modest
// effects of each; the weakest planted cis genes that are no trans window get a batch
// shift of 5 to 7 sd and 2.5 to 3.5 sd per unit of rin, which drown their cis effect
// until the covariates are regressed out. The table goes to covariates, the hidden genes
// to hiddenCis.
void addCovariates(uint64_t seed, const std::vector<std::string>& samples,
                   const std::vector<Planted>& cis, const std::vector<char>& inTrans,
                   std::vector<Gene>& genes, std::string& covariates, std::string& hiddenCis) {
  covariates = "ID";
  hiddenCis = "Gene\tBatchEffect\tRinEffect\n";
  Rng crng(seed ^ kCovariateStream);
  std::vector<int> batch(kSamples), sex(kSamples);
  std::vector<std::string> rin(kSamples);
  for (int s = 0; s < kSamples; ++s) {
    batch[s] = crng.below(2);
    sex[s] = crng.below(2);
    rin[s] = fixed(7 + 0.8 * crng.normal(), 1);
  }
  std::vector<double> batchEffect(genes.size()), rinEffect(genes.size());
  for (size_t gi = 0; gi < genes.size(); ++gi) {
    batchEffect[gi] = 0.4 * crng.normal();
    rinEffect[gi] = 0.3 * crng.normal();
    const double sexEffect = 0.3 * crng.normal();
    for (int s = 0; s < kSamples; ++s) genes[gi].effect[s] += sexEffect * (sex[s] - 0.5);
  }
  // The weakest planted cis effects outside the trans pairs are the ones hidden.
  std::vector<Planted> weakest;
  for (const auto& p : cis)
    if (!inTrans[p.gene]) weakest.push_back(p);
  std::stable_sort(weakest.begin(), weakest.end(), [](const Planted& a, const Planted& b) {
    return std::abs(a.beta) < std::abs(b.beta);
  });
  std::vector<int> hidden;
  for (size_t k = 0; k < weakest.size() && static_cast<int>(k) < kHiddenCis; ++k)
    hidden.push_back(weakest[k].gene);
  for (int gi : hidden) {
    batchEffect[gi] = crng.between(5.0, 7.0) * (crng.below(2) ? 1 : -1);
    rinEffect[gi] = crng.between(2.5, 3.5) * (crng.below(2) ? 1 : -1);
  }
  for (size_t gi = 0; gi < genes.size(); ++gi)
    for (int s = 0; s < kSamples; ++s)
      genes[gi].effect[s] += batchEffect[gi] * (batch[s] - 0.5) +
                             rinEffect[gi] * (std::stod(rin[s]) - 7);
  std::sort(hidden.begin(), hidden.end());
  for (int gi : hidden)
    hiddenCis += genes[gi].id + "\t" + fixed(batchEffect[gi], 2) + "\t" + fixed(rinEffect[gi], 2) +
                 "\n";
  for (const auto& s : samples) covariates += "\t" + s;
  covariates += "\nbatch";
  for (int b : batch) covariates += "\t" + std::to_string(b);
  covariates += "\nsex";
  for (int x : sex) covariates += "\t" + std::to_string(x);
  covariates += "\nrin";
  for (const auto& r : rin) covariates += "\t" + r;
  covariates += "\n";
}

// Network: the planted pairs and random pairs of genes on different chromosomes,
// none touching a planted pair.
std::vector<std::pair<int, int>> drawNetwork(Rng& rng, const std::vector<Gene>& genes,
                                             const std::vector<PlantedTrans>& trans,
                                             const std::vector<char>& inTrans) {
  std::vector<std::pair<int, int>> edges;
  std::set<std::pair<int, int>> seen;
  for (const auto& t : trans) {
    edges.push_back({t.windowGene, t.partnerGene});
    seen.insert(std::minmax(t.windowGene, t.partnerGene));
  }
  while (static_cast<int>(edges.size()) < kPlantedTrans + kRandomEdges) {
    int a = rng.below(static_cast<int>(genes.size())),
        b = rng.below(static_cast<int>(genes.size()));
    if (genes[a].chr == genes[b].chr || inTrans[a] || inTrans[b]) continue;
    if (!seen.insert(std::minmax(a, b)).second) continue;
    edges.push_back({a, b});
  }
  for (size_t i = edges.size(); i > 1; --i)
    std::swap(edges[i - 1], edges[rng.below(static_cast<int>(i))]);
  return edges;
}

// Expression values, sample order S001 ... S100: the table, and the values as written.
std::string expressionTable(Rng& rng, const std::vector<Gene>& genes,
                            const std::vector<std::string>& samples,
                            std::vector<std::vector<std::string>>& values) {
  std::string exp = "GeneID";
  for (const auto& s : samples) {
    exp += '\t';
    exp += s;
  }
  exp += "\n";
  values.assign(genes.size(), {});
  for (size_t gi = 0; gi < genes.size(); ++gi) {
    const Gene& g = genes[gi];
    exp += g.id;
    for (int s = 0; s < kSamples; ++s) {
      values[gi].push_back(fixed(g.mean + g.sd * (rng.normal() + g.effect[s]), 3));
      exp += '\t';
      exp += values[gi].back();
    }
    exp += "\n";
  }
  return exp;
}

std::string geneTable(const std::vector<Gene>& genes) {
  std::string gen = "GeneID\tChr\tStart\tEnd\n";
  for (const auto& g : genes)
    gen += g.id + "\t" + std::to_string(g.chr) + "\t" + std::to_string(g.start) + "\t" +
           std::to_string(g.end) + "\n";
  return gen;
}

std::string networkTable(const std::vector<Gene>& genes,
                         const std::vector<std::pair<int, int>>& edges) {
  std::string gra = "GeneA\tGeneB\n";
  for (const auto& e : edges) gra += genes[e.first].id + "\t" + genes[e.second].id + "\n";
  return gra;
}

std::string sampleTable(const std::vector<std::string>& samples) {
  std::string sampleList = "SampleID\n";
  for (const auto& s : samples) sampleList += s + "\n";
  return sampleList;
}

std::string plantedCisTable(const std::vector<Gene>& genes, const std::vector<Marker>& markers,
                            const std::vector<Planted>& cis) {
  std::string plantedCis = "Gene\tChr\tMarker\tPosition\tEffect\n";
  std::vector<Planted> sorted = cis;
  std::sort(sorted.begin(), sorted.end(),
            [](const Planted& a, const Planted& b) { return a.gene < b.gene; });
  for (const auto& p : sorted)
    plantedCis += genes[p.gene].id + "\t" + std::to_string(genes[p.gene].chr) + "\t" +
                  markers[p.marker].id + "\t" + std::to_string(markers[p.marker].pos) + "\t" +
                  fixed(p.beta, 2) + "\n";
  return plantedCis;
}

std::string plantedTransTable(const std::vector<Gene>& genes, const std::vector<Marker>& markers,
                              const std::vector<PlantedTrans>& trans) {
  std::string plantedTrans = "WindowGene\tPartnerGene\tMarker\tChr\tPosition\tEffect\n";
  for (const auto& t : trans)
    plantedTrans += genes[t.windowGene].id + "\t" + genes[t.partnerGene].id + "\t" +
                    markers[t.marker].id + "\t" + std::to_string(markers[t.marker].chr) + "\t" +
                    std::to_string(markers[t.marker].pos) + "\t" + fixed(t.beta, 2) + "\n";
  return plantedTrans;
}

// Samples in a shuffled plate order.
std::vector<int> plateOrder(Rng& rng) {
  std::vector<int> plate(kSamples);
  for (int s = 0; s < kSamples; ++s) plate[s] = s;
  for (int i = kSamples; i > 1; --i) std::swap(plate[i - 1], plate[rng.below(i)]);
  return plate;
}

// Long table: samples in plate order, markers by identifier.
bool writeLongTable(const std::string& dir, const std::vector<Marker>& markers,
                    const std::vector<std::string>& samples, const std::vector<int>& plate) {
  std::vector<int> byId(markers.size());
  for (size_t i = 0; i < byId.size(); ++i) byId[i] = static_cast<int>(i);
  std::sort(byId.begin(), byId.end(), [&](int a, int b) { return markers[a].id < markers[b].id; });

  std::ofstream longOut(dir + "/genotypes.long", std::ios::binary);
  longOut << "MarkerID\tChr\tPosition\tSampleID\tAllele1\tAllele2\n";
  std::string line;
  for (int s : plate) {
    for (int mi : byId) {
      const Marker& m = markers[mi];
      int c = m.called[s];
      char a1, a2;
      if (c < 0) a1 = a2 = '-';
      else if (c == 0) a1 = a2 = m.ref;
      else if (c == 2) a1 = a2 = m.alt;
      else a1 = std::min(m.ref, m.alt), a2 = std::max(m.ref, m.alt);
      line = m.id;
      line += '\t';
      line += std::to_string(m.chr);
      line += '\t';
      line += std::to_string(m.pos);
      line += '\t';
      line += samples[s];
      line += '\t';
      line += a1;
      line += '\t';
      line += a2;
      line += '\n';
      longOut << line;
    }
  }
  longOut.close();
  if (!longOut) {
    consoleText("ERROR: Cannot write " + dir + "/genotypes.long\n");
    return false;
  }
  return true;
}

// The genotypes as VCF, drawing no random numbers, so that every other file stays as it was.
std::string vcfText(const std::vector<Marker>& markers, const std::vector<std::string>& samples) {
  std::string vcf = "##fileformat=VCFv4.2\n##source=simulate_example\n";
  for (int c = 1; c <= kChromosomes; ++c) vcf += "##contig=<ID=" + std::to_string(c) + ">\n";
  vcf += "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n";
  vcf += "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT";
  for (const auto& s : samples) vcf += "\t" + s;
  vcf += "\n";
  for (const Marker& m : markers) {
    vcf += std::to_string(m.chr) + "\t" + std::to_string(m.pos) + "\t" + m.id + "\t" + m.ref +
           "\t" + m.alt + "\t.\tPASS\t.\tGT";
    static const char* const kCalls[] = {"0/0", "0/1", "1/1"};
    for (int c : m.called) {
      vcf += '\t';
      vcf += c < 0 ? "./." : kCalls[c];
    }
    vcf += "\n";
  }
  return vcf;
}

// The expression values as BED, samples in plate order; no random numbers either.
std::string bedText(const std::vector<Gene>& genes, const std::vector<std::string>& samples,
                    const std::vector<int>& plate,
                    const std::vector<std::vector<std::string>>& values) {
  std::string bed = "#chr\tstart\tend\tgene_id";
  for (int s : plate) bed += "\t" + samples[s];
  bed += "\n";
  for (size_t gi = 0; gi < genes.size(); ++gi) {
    const Gene& g = genes[gi];
    bed += std::to_string(g.chr) + "\t" + std::to_string(g.start - 1) + "\t" +
           std::to_string(g.end) + "\t" + g.id;
    for (int s : plate) bed += "\t" + values[gi][s];
    bed += "\n";
  }
  return bed;
}

}  // namespace

}  // namespace tavix

int main(int argc, char** argv) {
  using namespace tavix;
  if (argc < 2 || argc > 3) {
    consoleText("usage: simulate_example OUTDIR [SEED]\n");
    return 1;
  }
  const std::string dir = argv[1];
  const uint64_t seed = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : kDefaultSeed;
  Rng rng(seed);

  // The draws of rng come in this order; changing it changes every file after it.
  const std::vector<std::string> samples = sampleNames();
  std::vector<Marker> markers;
  std::vector<Block> blocks;
  drawMarkers(rng, markers, blocks);
  nameMarkers(rng, markers);
  std::vector<Gene> genes = placeGenes(rng, markers);
  std::vector<char> isCis, inTrans;
  const std::vector<Planted> cis = plantCis(rng, genes, markers, blocks, isCis);
  const std::vector<PlantedTrans> trans = plantTrans(rng, genes, cis, isCis, inTrans);
  for (const auto& p : cis) addEffect(genes[p.gene], markers[p.marker], p.beta);
  for (const auto& t : trans) addEffect(genes[t.partnerGene], markers[t.marker], t.beta);
  std::string covariates, hiddenCis;
  addCovariates(seed, samples, cis, inTrans, genes, covariates, hiddenCis);
  const std::vector<std::pair<int, int>> edges = drawNetwork(rng, genes, trans, inTrans);
  std::vector<std::vector<std::string>> values;
  const std::string exp = expressionTable(rng, genes, samples, values);
  const std::vector<int> plate = plateOrder(rng);

  if (!writeLongTable(dir, markers, samples, plate)) return 1;
  bool ok = writeFile(dir + "/expression.exp", exp) &&
            writeFile(dir + "/genotypes.vcf", vcfText(markers, samples)) &&
            writeFile(dir + "/expression.bed", bedText(genes, samples, plate, values)) &&
            writeFile(dir + "/genes.gen", geneTable(genes)) &&
            writeFile(dir + "/network.gra", networkTable(genes, edges)) &&
            writeFile(dir + "/samples.txt", sampleTable(samples)) &&
            writeFile(dir + "/planted_cis.tsv", plantedCisTable(genes, markers, cis)) &&
            writeFile(dir + "/planted_trans.tsv", plantedTransTable(genes, markers, trans)) &&
            writeFile(dir + "/covariates.txt", covariates) &&
            writeFile(dir + "/hidden_cis.tsv", hiddenCis);
  if (!ok) return 1;
  consoleStream() << markers.size() << " markers in " << blocks.size() << " blocks, " << kSamples
                  << " samples, " << genes.size() << " genes, " << cis.size()
                  << " planted cis genes, " << trans.size() << " planted trans pairs, "
                  << edges.size() << " network pairs written to " << dir << "\n";
  return 0;
}
