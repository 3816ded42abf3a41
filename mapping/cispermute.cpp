#include "mapping/cispermute.h"

#include <algorithm>
#include <limits>

#include "model/codeblock.h"
#include "stats/betafit.h"
#include "stats/specfun.h"

namespace tavix {

namespace {

// Permutations per product: small first, since the adaptive stop ends most genes early.
constexpr size_t kFirstBatch = 16;
constexpr size_t kLargestBatch = 64;

}  // namespace

void GenePermuter::shuffle(Xoshiro256ss& rng) {
  const size_t n = perm_.values.size();
  if (perm_.plainOnly) {
    // The reference test ranks the values itself.
    fisherYates(perm_.values.data(), n, rng);
    return;
  }
  // Runs of tied values stay where they are in sorted order; only which sample holds
  // which sorted position changes.
  fisherYates(perm_.order.data(), n, rng);
}

void GenePermuter::syncValues() {
  for (size_t i = 0; i < perm_.order.size(); ++i) perm_.values[perm_.order[i]] = sortedValues_[i];
}

void GenePermuter::batchMinima(size_t count, const std::vector<uint32_t>& candidates,
                               const std::vector<Marker2>& markers, const PvalueRule& rule,
                               double* out) {
  const size_t n = perm_.order.size(), m = candidates.size();
  // Every entry read below is written: usable markers of usable vectors.
  H_.resize(count * m);
  // Per degrees of freedom only the largest statistic counts once it reaches kFallingFrom.
  matrix_.largestStatistics(markerBlock_, rankBlock_, H_.data(), SmallestPvalue::kFallingFrom);
  bool allUsable = rankBlock_.size() == 0 || rankBlock_.usable(0);
  for (size_t k = 0; k < m && allUsable; ++k) allUsable = markerBlock_.usable(k);
  thread_local SmallestPvalue smallest;
  if (allUsable) {
    // The usual case, in a tight loop: every pair has a statistic, most of them skipped.
    degrees_.resize(m);
    for (size_t k = 0; k < m; ++k) degrees_[k] = markerBlock_.degrees(k);
    for (size_t b = 0; b < count; ++b) {
      smallest.clear();
      const double* H = &H_[b * m];
      for (size_t k = 0; k < m; ++k) {
        if (H[k] == -std::numeric_limits<double>::infinity()) continue;  // below the largest
        smallest.add(KwStat{H[k], degrees_[k], H[k] == H[k]});
      }
      out[b] = smallest.get(rule);
    }
    return;
  }
  // The last shuffle stays in perm_.order for the next batch.
  const std::vector<uint32_t> last(perm_.order);
  for (size_t b = 0; b < count; ++b) {
    // Markers with codes the product does not take go through the ranked kernel.
    std::copy_n(rankBlock_.order(b), n, perm_.order.begin());
    syncValues();
    smallest.clear();
    for (size_t k = 0; k < m; ++k) {
      if (markerBlock_.usable(k) && rankBlock_.usable(b)) {
        const double H = H_[b * m + k];
        if (H == -std::numeric_limits<double>::infinity()) continue;  // below the largest
        smallest.add(KwStat{H, markerBlock_.degrees(k), H == H});
      } else {
        smallest.add(kwStatRanked(perm_, markers[candidates[k]].codes()));
      }
    }
    out[b] = smallest.get(rule);
  }
  perm_.order = last;
}

GenePermutation GenePermuter::run(const KwRankedGene& ranked,
                                  const std::vector<uint32_t>& candidates,
                                  const std::vector<double>& nominal,
                                  const std::vector<Marker2>& markers, uint64_t geneIndex,
                                  const PermutationSettings& settings, const PvalueRule& rule,
                                  bool plain) {
  GenePermutation r;
  minima_.clear();
  for (size_t k = 0; k < nominal.size(); ++k) {
    if (nominal[k] >= 0 && (r.pval < 0 || nominal[k] < r.pval)) {
      r.pval = nominal[k];
      r.best = k;
    }
  }
  if (r.pval < 0) return r;  // no test can be computed, whatever the order of the values

  perm_ = ranked;
  const size_t n = ranked.values.size();
  sortedValues_.resize(n);
  for (size_t i = 0; i < n; ++i) sortedValues_[i] = ranked.values[ranked.order[i]];
  plain = plain || ranked.plainOnly;
  if (!plain) {
    unpackMarkerBlock(markers, candidates.data(), candidates.size(), unpacked_, codes_);
    markerBlock_.assign(codes_.data(), codes_.size(), n);
  }
  Xoshiro256ss rng = geneStream(settings.seed, geneIndex);
  size_t batch = kFirstBatch;
  bool stopped = false;
  while (!stopped && r.permutations < settings.permutations) {
    const size_t count = plain ? 1
                               : std::min<size_t>(batch, static_cast<size_t>(settings.permutations -
                                                                             r.permutations));
    batch = std::min(2 * batch, kLargestBatch);
    batch_.resize(count);
    if (plain) {
      shuffle(rng);
      if (!perm_.plainOnly) syncValues();
      batch_[0] = smallestPvalue(perm_, candidates, markers, rule);
    } else {
      // The block shuffles perm_.order count times, keeping each order.
      rankBlock_.assignShuffles(perm_.order.data(), perm_.runTo.data(), count, n, rng);
      batchMinima(count, candidates, markers, rule, batch_.data());
    }
    // Permutations are taken in order; those after the stop are dropped.
    for (size_t b = 0; b < count; ++b) {
      minima_.push_back(batch_[b]);
      ++r.permutations;
      if (batch_[b] <= r.pval) ++r.hits;
      if (settings.stopHits > 0 && r.hits >= settings.stopHits) {
        stopped = true;
        break;
      }
    }
  }
  r.empirical = static_cast<double>(1 + r.hits) / static_cast<double>(1 + r.permutations);
  r.gene = r.empirical;
  if (r.permutations >= kMinPermutationsForBeta) {
    const BetaFit fit = fitBeta(minima_.data(), minima_.size());
    if (fit.converged) {
      r.gene = betaCDF(r.pval, fit.a, fit.b);
      r.fitted = true;
      r.shapeA = fit.a;
      r.shapeB = fit.b;
    } else {
      r.fitFailed = true;
    }
  }
  return r;
}

}  // namespace tavix
