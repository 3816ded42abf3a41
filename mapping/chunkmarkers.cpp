/*
 * Builds the marker side of a chunk run. sketchMarkers reads the whole table once and keeps, per
 * row, only a chromosome number, position, filter result and name hash. windowCounts uses a sorted
 * sketch to count each gene's passing cis markers with prefix sums and binary searches. windowKeep
 * turns the cis windows of a gene range into merged intervals, which a second reading uses to keep
 * only those rows. warnRepeatedMarkerNames rereads the table only when some name hash occurs more
 * than once.
 */
#include "mapping/chunkmarkers.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "mapping/mapcommon.h"
#include "util/repeatednames.h"

namespace tavix {

bool sketchMarkers(const std::string& markerFile, const std::vector<Gene>& genes, float crmin,
                   float mafmin, float hwchi2max, MarkerSketch& sketch, SkippedRows& skipped) {
  // Chromosome name to number, with numbers given in order of first appearance.
  std::unordered_map<std::string, int> ids;
  bool mismatch = false;
  return forEachLocatedMarker(
      markerFile,
      [&](Marker2&& m) {
        // With no genes, the first marker becomes the sample-count reference. An empty sketch.chr
        // means it is the first row.
        if (genes.empty() && sketch.chr.empty()) sketch.countCheck.push_back(m);
        // The expected count is the first gene's number of values, or, without genes, the first
        // marker's number of codes.
        const size_t want = genes.empty() ? sketch.countCheck[0].codes().size()
                                          : genes[0].returnGeneExp().size();
        const int pos = m.returnMarkerPosition();
        // A new chromosome gets the current map size as its number: 0, then 1, and so on.
        const auto [it, added] = ids.try_emplace(m.markerChrRef(), static_cast<int>(ids.size()));
        if (added) {
          sketch.chrNames.push_back(m.markerChrRef());
        } else if (it->second != sketch.chr.back() || pos < sketch.position.back()) {
          sketch.sorted = false;
        }
        sketch.chr.push_back(it->second);
        sketch.position.push_back(pos);
        sketch.passes.push_back(markerPasses(m, crmin, mafmin, hwchi2max));
        sketch.nameHashes.push_back(nameHash(m.markerIDRef()));
        // Only the first mismatching marker is kept, after every other use of m, since it is
        // moved. Without genes the first marker is measured against itself and never mismatches.
        if (!mismatch && m.codes().size() != want) {
          mismatch = true;
          sketch.countCheck.push_back(std::move(m));
        }
        return true;
      },
      &skipped);
}

std::vector<uint64_t> windowCounts(const std::vector<Gene>& genes, const MarkerSketch& sketch,
                                   int window) {
  // Each chromosome's positions are a sorted run of the table: the passing markers of a
  // window are a difference of running counts.
  std::map<std::string, std::pair<size_t, size_t>, std::less<>> runs;
  // This relies on the sketch being sorted: each chromosome's rows form one unbroken run [i, j).
  for (size_t i = 0; i < sketch.chr.size();) {
    size_t j = i;
    while (j < sketch.chr.size() && sketch.chr[j] == sketch.chr[i]) ++j;
    runs[sketch.chrNames[static_cast<size_t>(sketch.chr[i])]] = {i, j};
    i = j;
  }
  // passingBefore[i] is the number of passing markers among the first i rows. For example, passes
  // 1,0,1 give 0,1,1,2, so rows [0,3) hold 2 - 0 = 2.
  std::vector<uint64_t> passingBefore(sketch.passes.size() + 1, 0);
  for (size_t i = 0; i < sketch.passes.size(); ++i)
    passingBefore[i + 1] = passingBefore[i] + static_cast<uint64_t>(sketch.passes[i] != 0);
  std::vector<uint64_t> counts(genes.size(), 0);
  const auto first = sketch.position.begin();
  for (size_t g = 0; g < genes.size(); ++g) {
    const auto run = runs.find(genes[g].geneChrRef());
    // A gene whose chromosome carries no marker keeps a count of 0.
    if (run == runs.end()) continue;
    const CisWindow w = cisWindow(genes[g], window);
    const auto lo = std::lower_bound(first + static_cast<long>(run->second.first),
                                     first + static_cast<long>(run->second.second), w.lo,
                                     [](int a, long long b) { return a < b; });
    // lower_bound finds the first position >= w.lo and upper_bound the first position > w.hi. The
    // window [lo, hi] therefore includes both ends.
    const auto hi = std::upper_bound(lo, first + static_cast<long>(run->second.second), w.hi,
                                     [](long long a, int b) { return a < b; });
    counts[g] = passingBefore[static_cast<size_t>(hi - first)] -
                passingBefore[static_cast<size_t>(lo - first)];
  }
  return counts;
}

MarkerKeep windowKeep(const std::vector<Gene>& genes, GeneRange range, int window) {
  // Per chromosome, the windows merged into disjoint sorted intervals.
  using Intervals = std::vector<std::pair<long long, long long>>;
  // The interval map is shared, so both lambdas stored in MarkerKeep use one copy of it.
  auto byChr = std::make_shared<std::map<std::string, Intervals, std::less<>>>();
  for (size_t g = range.begin; g < range.end; ++g) {
    const CisWindow w = cisWindow(genes[g], window);
    // Windows with lo > hi add no interval.
    if (w.lo <= w.hi) (*byChr)[genes[g].geneChrRef()].emplace_back(w.lo, w.hi);
  }
  for (auto& [chr, v] : *byChr) {
    std::sort(v.begin(), v.end());
    Intervals merged;
    for (const auto& iv : v) {
      // Overlapping intervals, or ones sharing an end, merge: [10,20] and [20,30] become [10,30],
      // while [10,20] and [21,30] stay apart.
      if (!merged.empty() && iv.first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, iv.second);
      else merged.push_back(iv);
    }
    v.swap(merged);
  }
  // Whether some interval meets [lo, hi]: the last one starting at or before hi.
  auto meets = [byChr](std::string_view chr, long long lo, long long hi) {
    const auto it = byChr->find(chr);
    if (it == byChr->end()) return false;
    const Intervals& v = it->second;
    const auto after = std::upper_bound(
        v.begin(), v.end(), hi,
        [](long long p, const std::pair<long long, long long>& iv) { return p < iv.first; });
    // Merged intervals are disjoint and sorted, so their ends rise too. The last one starting at
    // or before hi is the only one that can reach lo.
    return after != v.begin() && lo <= std::prev(after)->second;
  };
  // A single position is tested as the range [position, position].
  return MarkerKeep(
      [meets](std::string_view chr, int position) { return meets(chr, position, position); },
      [meets](std::string_view chr, int lo, int hi) { return meets(chr, lo, hi); });
}

bool warnRepeatedMarkerNames(const std::string& markerFile, std::vector<uint64_t> nameHashes) {
  // binary_search below assumes suspects is sorted.
  const std::vector<uint64_t> suspects = repeatedHashes(std::move(nameHashes));
  // No hash repeats, so no name repeats and the table is not read again.
  if (suspects.empty()) return true;
  RepeatedNames repeated;
  if (!forEachLocatedMarker(markerFile, [&](Marker2&& m) {
        if (std::binary_search(suspects.begin(), suspects.end(), nameHash(m.markerIDRef())))
          repeated.add(m.markerIDRef());
        return true;
      }))
    return false;
  // The warning is printed only after the rereading succeeds. A failed reading returns false with
  // no warning.
  repeated.warn("marker name", markerFile, "; their result rows cannot be told apart.");
  return true;
}

}  // namespace tavix
