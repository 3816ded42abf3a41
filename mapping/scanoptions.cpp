#include "mapping/scanoptions.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "util/console.h"
#include "util/orderedwriter.h"
#include "util/wholenumber.h"

namespace {

// More threads than this is a typing error rather than a machine.
constexpr long long kMaxThreads = 4096;

bool reject(const char* option, const std::string& text, const char* want) {
  consoleLine(std::string("ERROR: ") + option + " must be " + want + ", not '" + text + "'.");
  return false;
}

}  // namespace

bool readScanOptions(const MappingSettings& s, ScanOptions& out) {
  bool thresholded = !s.pmax.empty();
  double pmax = 1;
  if (thresholded) {
    const char* first = s.pmax.data();
    const auto r = std::from_chars(first, first + s.pmax.size(), pmax);
    if (r.ec != std::errc() || r.ptr != first + s.pmax.size() || !(pmax > 0 && pmax <= 1))
      return reject("-pmax", s.pmax, "a p-value above 0 and at most 1");
  }
  long long threads;
  if (!readWholeNumber(s.threads, threads) || threads > kMaxThreads)
    return reject("-threads", s.threads, "a whole number of threads (0 for every core)");
  if (s.pvalue != "exact" && s.pvalue != "approx")
    return reject("-pvalue", s.pvalue, "exact or approx");
  out.rule = PvalueRule(s.pvalue == "exact", thresholded, pmax);
  out.threads = resolveThreads(static_cast<int>(threads));
  return true;
}
