/*
 * Counts, per gene in the order given, how many tests each mapping command would run, without
 * running any test. cis and htrans call cisCandidates, the same scan the cis engine runs, so their
 * counts match it. trans groups the passing markers by chromosome id and sorts their positions. It
 * then subtracts the markers in the gene's cis window, found by binary search, from the total
 * number of passing markers.
 */
#include "mapping/chunkweights.h"

#include <algorithm>

#include "mapping/cisloop.h"
#include "mapping/mapcommon.h"

namespace tavix {

std::vector<uint64_t> cisTestCounts(const std::vector<Gene>& genes,
                                    const std::vector<Marker2>& markers,
                                    const StartMarkerIndex& index, const std::vector<char>& passes,
                                    int window) {
  std::vector<uint64_t> tests(genes.size());
  // Reused across genes; cisCandidates clears it before filling it.
  std::vector<uint32_t> candidates;
  for (size_t i = 0; i < genes.size(); ++i) {
    cisCandidates(genes[i], markers, index, passes, window, candidates);
    tests[i] = candidates.size();
  }
  return tests;
}

std::vector<uint64_t> transTestCounts(const std::vector<Gene>& genes,
                                      const std::function<int(const std::string&)>& chrId,
                                      const PassingMarkers& passing, int window) {
  std::vector<std::vector<int>> positions;
  for (size_t j = 0; j < passing.index.size(); ++j) {
    const size_t c = static_cast<size_t>(passing.chr[j]);
    // Chromosome ids index positions directly, so the table grows to the largest id seen, and ids
    // with no passing marker keep an empty list.
    if (c >= positions.size()) positions.resize(c + 1);
    positions[c].push_back(passing.position[j]);
  }
  // Sorting lets two binary searches count the window: positions 100, 200, 300 and a window from
  // 150 to 250 put lo at 200 and hi at 300, which gives one cis marker.
  for (std::vector<int>& p : positions) std::sort(p.begin(), p.end());
  std::vector<uint64_t> tests(genes.size());
  for (size_t i = 0; i < genes.size(); ++i) {
    const int chr = chrId(genes[i].geneChrRef());
    uint64_t cis = 0;
    // A chromosome with no id (-1), or an id past every passing marker's, has no cis markers, so
    // every passing marker counts as trans.
    if (chr >= 0 && static_cast<size_t>(chr) < positions.size()) {
      const std::vector<int>& p = positions[static_cast<size_t>(chr)];
      const CisWindow w = cisWindow(genes[i], window);
      // The comparators take the bound as long long, so the window bound is compared without being
      // narrowed to int.
      const auto lo = std::lower_bound(p.begin(), p.end(), w.lo,
                                       [](int a, long long b) { return a < b; });
      const auto hi = std::upper_bound(p.begin(), p.end(), w.hi,
                                       [](long long a, int b) { return a < b; });
      // If the window's hi is below its lo, upper_bound can land before lower_bound, and this
      // guard then keeps cis at 0.
      if (hi > lo) cis = static_cast<uint64_t>(hi - lo);
    }
    tests[i] = passing.index.size() - cis;
  }
  return tests;
}

std::vector<uint64_t> htransTestCounts(const std::vector<Gene>& genes,
                                       const std::vector<Marker2>& markers,
                                       const StartMarkerIndex& index,
                                       const std::vector<char>& passes, int window,
                                       const std::vector<std::vector<uint32_t>>& partners) {
  std::vector<uint64_t> tests(genes.size());
  std::vector<uint32_t> candidates;
  for (size_t i = 0; i < genes.size(); ++i) {
    cisCandidates(genes[i], markers, index, passes, window, candidates);
    // The gene's cis markers are tested once for the gene and once per partner: 5 candidates and 2
    // partners give 5 * 3 = 15 tests.
    tests[i] = candidates.size() * (1 + partners[i].size());
  }
  return tests;
}

}  // namespace tavix
