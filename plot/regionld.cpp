/*
 * Sorts r² values into legend bins and keeps, for a set of wanted marker names, each one's r² with
 * a lead marker. Callers register names through want, then call estimate once to read the located
 * marker table and fill the map, and afterwards ask bin for each marker. A name never wanted, or
 * wanted but missing from the table so that its value stays NaN, lands in kNoGenotypes.
 */
#include "plot/regionld.h"

#include <cmath>
#include <limits>
#include <utility>

#include "model/mapinput.h"
#include "stats/ldestimate.h"
#include "util/console.h"
#include "util/error.h"

namespace tavix {

// Edges are tested from the highest down, so an edge value belongs to the upper bin: 0.8 gives 0,
// 0.7999 gives 1, and anything below 0.2 falls through to bin 4.
int r2Bin(double r2) {
  if (std::isnan(r2)) return kNoGenotypes;
  for (int k = 0; k < kR2Bins - 1; ++k)
    if (r2 >= kR2Edges[k]) return k;
  return kR2Bins - 1;
}

std::string r2BinLabel(int bin) {
  static const char* const labels[] = {
      "0.8\xE2\x80\x93"
      "1",
      "0.6\xE2\x80\x93"
      "0.8",
      "0.4\xE2\x80\x93"
      "0.6",
      "0.2\xE2\x80\x93"
      "0.4",
      "< 0.2",
      "no genotypes"};
  return labels[bin];
}

std::string r2BinData(int bin) {
  static const char* const data[] = {"0.8-1", "0.6-0.8", "0.4-0.6", "0.2-0.4", "0-0.2", "none"};
  return data[bin];
}

void LeadLD::want(std::string_view marker) {
  key_.assign(marker);
  // try_emplace leaves an existing entry untouched, so wanting a name twice keeps a single NaN
  // placeholder.
  r2_.try_emplace(key_, std::numeric_limits<double>::quiet_NaN());
}

bool LeadLD::estimate(const std::string& path, const std::string& lead) {
  std::unordered_map<std::string, Marker2> found;
  bool stopped = false;
  const bool ok = forEachLocatedMarker(path, [&](Marker2&& m) {
    // Only the first row of a wanted marker is kept; a later duplicate in the table is ignored.
    if (r2_.count(m.markerIDRef()) && !found.count(m.markerIDRef()))
      found.emplace(m.markerIDRef(), std::move(m));
    // Every wanted marker read: the rest of the table is not needed.
    stopped = found.size() == r2_.size();
    return !stopped;
  });
  // A false result that follows the callback's own stop is accepted; any other false result is a
  // read failure.
  if (!ok && !stopped) return false;
  auto leadIt = found.find(lead);
  if (leadIt == found.end()) {
    consoleBreakLine(errorText("The lead marker " + lead + " has no genotypes in " + path + "."));
    return false;
  }
  for (auto& [name, r2] : r2_) {
    auto it = found.find(name);
    if (it != found.end()) r2 = computeLD(leadIt->second, it->second, 'R');
  }
  return true;
}

int LeadLD::bin(std::string_view marker) const {
  key_.assign(marker);
  auto it = r2_.find(key_);
  return it == r2_.end() ? kNoGenotypes : r2Bin(it->second);
}

}  // namespace tavix
