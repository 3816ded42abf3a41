#include "mapping/scanoptions.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "util/console.h"
#include "util/inputerror.h"
#include "util/orderedwriter.h"
#include "util/wholenumber.h"

namespace {

bool reject(const char* option, const std::string& text, const char* wants) {
  consoleLine(optionValueError(option, wants, text));
  return false;
}

bool readPmax(const std::string& text, double& pmax) {
  const char* first = text.data();
  const auto r = std::from_chars(first, first + text.size(), pmax);
  return r.ec == std::errc() && r.ptr == first + text.size() && pmax > 0 && pmax <= 1;
}

bool readThreads(const std::string& text, long long& threads) {
  return readWholeNumber(text, threads) && threads <= kMaxThreads;
}

}  // namespace

bool validPmax(const std::string& text) {
  double pmax;
  return text.empty() || readPmax(text, pmax);
}

bool validThreads(const std::string& text) {
  long long threads;
  return readThreads(text, threads);
}

bool validPvalue(const std::string& text) { return text == "exact" || text == "approx"; }

std::string effectivePvalue(const MappingSettings& s) {
  if (!s.pvalue.empty()) return s.pvalue;
  return s.permutations != 0 ? "exact" : "approx";
}

bool readScanOptions(const MappingSettings& s, ScanOptions& out) {
  bool thresholded = !s.pmax.empty();
  double pmax = 1;
  if (thresholded && !readPmax(s.pmax, pmax)) return reject("-pmax", s.pmax, kPmaxWants);
  long long threads;
  if (!readThreads(s.threads, threads)) return reject("-threads", s.threads, kThreadsWants);
  const std::string pvalue = effectivePvalue(s);
  if (!validPvalue(pvalue)) return reject("-pvalue", pvalue, kPvalueWants);
  out.rule = PvalueRule(pvalue == "exact", thresholded, pmax);
  out.threads = resolveThreads(static_cast<int>(threads));
  return true;
}
