#include "mapping/transmatrix.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "stats/kwfast.h"
#include "stats/kwmatrix.h"
#include "util/orderedwriter.h"

namespace {

// Markers per product block: large enough for an efficient product, small enough that a
// block's sums and statistics stay in the cache.
constexpr size_t kMarkerBlock = 1024;
// Genes per block under an output threshold, where few rows are held.
constexpr size_t kGeneBlock = 128;
// Without a threshold every row is held until its block is written: rows per block.
constexpr size_t kRowsPerBlock = size_t{1} << 22;

// A worker's buffers, kept across its blocks.
struct Scratch {
  KwRankBlock genes;
  KwMatrix kernel;
  std::vector<double> H;
  std::vector<const double*> values;
  std::vector<std::string> text;  // per gene of the block
  std::vector<KwRankedGene> ranked;
  std::vector<char> rankedReady;
};

}  // namespace

MapCounts transAnalyzeMatrix(const MappingData& data, const StartMarkerIndex& chrs,
                             const PassingMarkers& passing, int window, const ScanOptions& opt,
                             OutFile& out, ProgressBar* bar) {
  const size_t nPassing = passing.index.size();
  const size_t n = data.genes.empty() ? 0 : data.genes[0].returnGeneExp().size();
  const size_t markerBlocks = (nPassing + kMarkerBlock - 1) / kMarkerBlock;

  // Every marker block is prepared once, in parallel, and shared by all gene blocks.
  std::vector<KwMarkerBlock> blocks(markerBlocks);
  runOrdered<char>(
      markerBlocks, opt.threads, 2 * static_cast<size_t>(std::max(opt.threads, 1)),
      [&](size_t b, char&) {
        const size_t from = b * kMarkerBlock, to = std::min(nPassing, from + kMarkerBlock);
        std::vector<const short*> codes;
        for (size_t j = from; j < to; ++j)
          codes.push_back(data.markers[passing.index[j]].returnGenotypes().data());
        blocks[b].assign(codes.data(), codes.size(), n);
      },
      [](size_t, char&) {});

  const size_t geneBlock =
      opt.rule.thresholded() ? kGeneBlock
                             : std::clamp<size_t>(kRowsPerBlock / std::max<size_t>(nPassing, 1), 1,
                                                  kGeneBlock);
  const PvalueRule& rule = opt.rule;
  auto work = [&](size_t from, size_t to, GeneBlockRows& rows) {
    thread_local Scratch s;
    const size_t G = to - from;
    s.values.resize(G);
    for (size_t v = 0; v < G; ++v) s.values[v] = data.genes[from + v].returnGeneExp().data();
    s.genes.assign(s.values.data(), G, n);
    s.text.resize(G);
    for (auto& t : s.text) t.clear();
    s.ranked.resize(G);
    s.rankedReady.assign(G, 0);
    std::vector<CisWindow> win(G);
    std::vector<int> geneChr(G);
    for (size_t v = 0; v < G; ++v) {
      win[v] = cisWindow(data.genes[from + v], window);
      geneChr[v] = chrs.chrId(data.genes[from + v].geneChrRef());
    }
    for (size_t b = 0; b < markerBlocks; ++b) {
      const KwMarkerBlock& block = blocks[b];
      const size_t M = block.size(), first = b * kMarkerBlock;
      s.H.resize(G * M);
      s.kernel.statistics(block, s.genes, s.H.data());
      for (size_t v = 0; v < G; ++v) {
        const Gene& gene = data.genes[from + v];
        const double* h = &s.H[v * M];
        for (size_t m = 0; m < M; ++m) {
          const size_t j = first + m;
          if (passing.chr[j] == geneChr[v] && passing.position[j] >= win[v].lo &&
              passing.position[j] <= win[v].hi)
            continue;  // a cis pair
          const Marker2& marker = data.markers[passing.index[j]];
          KwStat st;
          if (s.genes.usable(v) && block.usable(m)) {
            st.ok = !std::isnan(h[m]);
            st.H = h[m];
            st.df = block.degrees(m);
          } else {
            if (!s.rankedReady[v]) {
              kwRankGene(gene.returnGeneExp(), s.ranked[v]);
              s.rankedReady[v] = 1;
            }
            st = kwStatRanked(s.ranked[v], marker.returnGenotypes());
          }
          appendTestRow(rows, v, s.text[v], gene, marker, st, rule);
        }
      }
    }
    for (const std::string& t : s.text) rows.text += t;
  };
  return runGeneBlocks(data.genes.size(), geneBlock, opt.threads, work, out, bar);
}
