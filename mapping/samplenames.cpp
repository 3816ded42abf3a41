/*
 * Compares the sample headers of the marker and expression tables, whose columns are matched by
 * position. Names repeated within either header are warned about first. Then the first differing
 * column decides between passing silently, an error for a mere reordering, or a warning for
 * different names.
 */
#include "mapping/samplenames.h"

#include <algorithm>
#include <unordered_set>

#include "model/mapinput.h"
#include "util/console.h"
#include "util/error.h"

namespace tavix {

namespace {

std::string quotedOrNone(const std::vector<std::string>& names, size_t k) {
  // An index past the end of the shorter header shows as no sample.
  return k < names.size() ? "'" + names[k] + "'" : "no sample";
}

// Names met a second time, in the order of that meeting.
std::vector<std::string> repeatedNames(const std::vector<std::string>& names) {
  std::unordered_set<std::string> seen, reported;
  std::vector<std::string> repeated;
  for (const std::string& n : names)
    if (!seen.insert(n).second && reported.insert(n).second) repeated.push_back(n);
  return repeated;
}

void warnRepeated(const std::vector<std::string>& names, const std::string& file) {
  const std::vector<std::string> repeated = repeatedNames(names);
  if (repeated.empty()) return;
  std::string list;
  for (const std::string& n : repeated) list += (list.empty() ? "" : ", ") + n;
  consoleLine("WARNING: The header of " + file + " names " +
              (repeated.size() == 1 ? "sample " : "samples ") + list + " more than once.");
}

}  // namespace

bool checkSampleNames(const std::vector<std::string>& markerSamples,
                      const std::vector<std::string>& expressionSamples,
                      const std::string& markerFile, const std::string& expressionFile) {
  warnRepeated(markerSamples, markerFile);
  warnRepeated(expressionSamples, expressionFile);
  size_t k = 0;
  // k stops at the first column that differs or at the end of the shorter header.
  while (k < markerSamples.size() && k < expressionSamples.size() &&
         markerSamples[k] == expressionSamples[k])
    ++k;
  if (k == markerSamples.size() && k == expressionSamples.size()) return true;
  const std::string where = "sample column " + std::to_string(k + 1) + " is " +
                            quotedOrNone(markerSamples, k) + " in " + markerFile + " and " +
                            quotedOrNone(expressionSamples, k) + " in " + expressionFile;
  // Sorted copies compare the headers as multisets. S1, S2, S3 against S1, S3, S2 is a reordering,
  // while a differing name or count is not.
  std::vector<std::string> a = markerSamples, b = expressionSamples;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  if (a == b) {
    consoleLine(errorText("The samples of " + markerFile + " and " + expressionFile +
                          " stand in another order: " + where +
                          ". Samples are matched by column position: align the columns with -match "
                          "(vcftowide, bedtoexp) or -samples (longtowide, vcftowide, bedtoexp)."));
    return false;
  }
  // Different names or counts only warn, and the check still passes.
  consoleLine("WARNING: The sample names of " + markerFile + " and " + expressionFile +
              " differ: " + where + "; samples are matched by column position.");
  return true;
}

bool checkSampleNames(const std::string& markerFile, const std::string& expressionFile) {
  std::vector<std::string> markerSamples, expressionSamples;
  // Short-circuits: the expression header is read only after the marker header was read.
  return readLocatedMarkerSamples(markerFile, markerSamples) &&
         readExpressionSamples(expressionFile, expressionSamples) &&
         checkSampleNames(markerSamples, expressionSamples, markerFile, expressionFile);
}

}  // namespace tavix
