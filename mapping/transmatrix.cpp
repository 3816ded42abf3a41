#include "mapping/transmatrix.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "stats/kwfast.h"
#include "stats/kwmatrix.h"
#include "util/orderedwriter.h"

namespace tavix {

namespace {

// Markers per product block: large enough for an efficient product, small enough that a
// block's sums and statistics stay in the cache.
constexpr size_t kMarkerBlock = 1024;
// Genes per block under an output threshold, where few rows are held: many, since each
// product expands and packs its marker block's indicators again.
constexpr size_t kGeneBlock = 512;
// Without a threshold every row is held until its block is written: rows per block.
constexpr size_t kRowsPerBlock = size_t{1} << 22;
// Genes per product: their statistics against a marker block (512 KB) stay in the
// second-level cache until they are read, and the block's indicators serve each part.
constexpr size_t kPartGenes = 64;

// A worker's buffers, kept across its blocks.
struct Scratch {
  std::vector<KwRankBlock> parts;  // the block's genes, kPartGenes at a time
  KwMatrix kernel;
  std::vector<double> H;
  std::vector<const double*> values;
  std::vector<std::string> text;  // per gene of the block
  std::vector<KwRankedGene> ranked;
  std::vector<char> rankedReady;
  std::vector<CisWindow> window;
  std::vector<int> geneChr;
};

}  // namespace

TransMatrixPlan::TransMatrixPlan(const MappingData& data, const StartMarkerIndex& chrs,
                                 const PassingMarkers& passing, int window, const PvalueRule& rule,
                                 int threads)
    : data_(data), chrs_(chrs), passing_(passing), window_(window), rule_(rule) {
  const size_t nPassing = passing.index.size();
  n_ = data.genes.empty() ? 0 : data.genes[0].returnGeneExp().size();
  blocks_.resize((nPassing + kMarkerBlock - 1) / kMarkerBlock);
  runOrdered<char>(
      blocks_.size(), threads, 2 * static_cast<size_t>(std::max(threads, 1)),
      [&](size_t b, char&) {
        const size_t from = b * kMarkerBlock, to = std::min(nPassing, from + kMarkerBlock);
        std::vector<const PackedCodes*> codes(to - from);
        for (size_t j = from; j < to; ++j)
          codes[j - from] = &data.markers[passing.index[j]].codes();
        blocks_[b].assignPacked(codes.data(), codes.size(), n_);
      },
      [](size_t, char&) {});
  line_.resize(nPassing);
  spans_.resize(blocks_.size());
  for (size_t b = 0; b < blocks_.size(); ++b) {
    const size_t from = b * kMarkerBlock, to = std::min(nPassing, from + kMarkerBlock);
    BlockSpan& span = spans_[b];
    span = {passing.chr[from], passing.chr[from], passing.position[from], passing.position[from]};
    for (size_t j = from; j < to; ++j) {
      span.chrLo = std::min(span.chrLo, passing.chr[j]);
      span.chrHi = std::max(span.chrHi, passing.chr[j]);
      span.positionLo = std::min<long long>(span.positionLo, passing.position[j]);
      span.positionHi = std::max<long long>(span.positionHi, passing.position[j]);
      const int df = blocks_[b].usable(j - from) ? blocks_[b].degrees(j - from) : -1;
      line_[j] = df >= 1 ? rule.skipBelow(df) : -std::numeric_limits<double>::infinity();
    }
  }
  // Every thread gets a block, even when the genes are fewer than the threads' blocks.
  const size_t workers = static_cast<size_t>(std::max(threads, 1));
  const size_t perThread = (data.genes.size() + workers - 1) / workers;
  blockGenes_ = rule.thresholded()
                    ? std::clamp<size_t>(perThread, 1, kGeneBlock)
                    : std::clamp<size_t>(kRowsPerBlock / std::max<size_t>(nPassing, 1), 1,
                                         kGeneBlock);
}

void TransMatrixPlan::testGenes(size_t from, size_t to, GeneBlockRows& rows) const {
  thread_local Scratch s;
  const MappingData& data = data_;
  const PassingMarkers& passing = passing_;
  const size_t G = to - from, n = n_;
  s.values.resize(G);
  for (size_t v = 0; v < G; ++v) s.values[v] = data.genes[from + v].returnGeneExp().data();
  const size_t parts = (G + kPartGenes - 1) / kPartGenes;
  if (s.parts.size() < parts) s.parts.resize(parts);
  for (size_t p = 0; p < parts; ++p)
    s.parts[p].assign(s.values.data() + p * kPartGenes, std::min(kPartGenes, G - p * kPartGenes),
                      n);
  s.text.resize(G);
  for (auto& t : s.text) t.clear();
  s.ranked.resize(G);
  s.rankedReady.assign(G, 0);
  s.window.resize(G);
  s.geneChr.resize(G);
  for (size_t v = 0; v < G; ++v) {
    s.window[v] = cisWindow(data.genes[from + v], window_);
    s.geneChr[v] = chrs_.chrId(data.genes[from + v].geneChrRef());
  }
  double skipBelow[kKwMaxCode];
  for (int df = 0; df < kKwMaxCode; ++df) skipBelow[df] = rule_.skipBelow(df);
  const double* skip = rule_.thresholded() ? skipBelow : nullptr;
  for (size_t b = 0; b < blocks_.size(); ++b) {
    const KwMarkerBlock& block = blocks_[b];
    const size_t M = block.size(), first = b * kMarkerBlock;
    const BlockSpan& span = spans_[b];
    for (size_t v = 0; v < G; ++v) {
      const KwRankBlock& part = s.parts[v / kPartGenes];
      if (v % kPartGenes == 0) {
        s.H.resize(part.size() * M);
        s.kernel.statistics(block, part, s.H.data(), skip);
      }
      const Gene& gene = data.genes[from + v];
      const double* h = &s.H[(v % kPartGenes) * M];
      const bool geneUsable = part.usable(v % kPartGenes);
      auto testPair = [&](size_t m) {
        const size_t j = first + m;
        if (passing.chr[j] == s.geneChr[v] && passing.position[j] >= s.window[v].lo &&
            passing.position[j] <= s.window[v].hi)
          return;  // a cis pair
        KwStat st;
        if (geneUsable && block.usable(m)) {
          st.H = h[m];
          st.df = block.degrees(m);
          // Most pairs under a threshold: counted and dropped as appendTestRow would.
          if (rule_.provablyAbove(st.H, st.df)) {
            ++rows.counts.tests;
            return;
          }
          st.ok = !std::isnan(h[m]);
        } else {
          if (!s.rankedReady[v]) {
            kwRankGene(gene.returnGeneExp(), s.ranked[v]);
            s.rankedReady[v] = 1;
          }
          st = kwStatRanked(s.ranked[v], data.markers[passing.index[j]].codes());
        }
        appendTestRow(rows, v, s.text[v], gene, data.markers[passing.index[j]], st, rule_);
      };
      // Most blocks hold no cis pair of the gene: their pairs that provablyAbove drops are
      // then counted in a tight loop.
      const bool mayBeCis = s.geneChr[v] >= span.chrLo && s.geneChr[v] <= span.chrHi &&
                            s.window[v].lo <= span.positionHi && s.window[v].hi >= span.positionLo;
      if (geneUsable && !mayBeCis && skip) {
        // Eight pairs a step, compared side by side; nearly every step drops them all.
        const double* line = &line_[first];
        long long below = 0;
        size_t m = 0;
        for (; m + 8 <= M; m += 8) {
          unsigned kept = 0;
          for (unsigned k = 0; k < 8; ++k)
            kept |= static_cast<unsigned>(!(h[m + k] < line[m + k])) << k;
          if (kept == 0) {
            below += 8;
            continue;
          }
          below += 8 - std::popcount(kept);
          for (; kept != 0; kept &= kept - 1)
            testPair(m + static_cast<size_t>(__builtin_ctz(kept)));
        }
        for (; m < M; ++m) {
          if (h[m] < line[m]) ++below;
          else testPair(m);
        }
        rows.counts.tests += below;
      } else {
        for (size_t m = 0; m < M; ++m) testPair(m);
      }
    }
  }
  for (const std::string& t : s.text) rows.text += t;
}

MapCounts transAnalyzeMatrix(const MappingData& data, const StartMarkerIndex& chrs,
                             const PassingMarkers& passing, int window, const ScanOptions& opt,
                             OutFile& out, ProgressBar* bar) {
  const TransMatrixPlan plan(data, chrs, passing, window, opt.rule, opt.threads);
  return runGeneBlocks(
      data.genes.size(), plan.blockGenes(), opt.threads,
      [&](size_t from, size_t to, GeneBlockRows& rows) { plan.testGenes(from, to, rows); }, out,
      bar);
}

}  // namespace tavix
