/*
 * Derives a scan's p-value rule and worker count from checked mapping settings.
 */
#include "mapping/scanoptions.h"

#include "util/orderedwriter.h"

namespace tavix {

std::string effectivePvalue(const MappingSettings& s) {
  // A given -pvalue text wins; otherwise the permutation count picks exact or approx.
  if (!s.pvalue.text.empty()) return s.pvalue.text;
  return s.permutations != 0 ? "exact" : "approx";
}

ScanOptions scanOptionsOf(const MappingSettings& s) {
  ScanOptions out;
  out.rule = PvalueRule(effectivePvalue(s) == "exact", !s.pmax.text.empty(), s.pmax.value);
  out.threads = resolveThreads(static_cast<int>(s.threads.value));
  return out;
}

}  // namespace tavix
