/*
 * Converts a long genotype table, with one record per sample and marker, into a wide marker table.
 * Arguments and lists are checked first. LtwWorkspace then owns every working file and the
 * unfinished output, and ltwParsingPass, ltwAmalgamation and ltwSortingPass run in that order,
 * each returning false after a printed error. Only keepOutput at the very end keeps the output;
 * any earlier return lets the workspace remove it.
 */
#include "convert/longtowide.h"

#include <random>
#include <string>
#include <vector>

#include "convert/ltw_join.h"
#include "convert/ltw_parse.h"
#include "convert/ltw_sort.h"
#include "convert/ltw_workfiles.h"
#include "util/console.h"
#include "util/error.h"
#include "util/filecheck.h"
#include "util/filename.h"
#include "util/outfile.h"

namespace tavix {

// Forwards the settings' fields in the order the long overload takes them.
int convertLongToWide(const LongToWideSettings& s) {
  return convertLongToWide(s.inputFile, s.outputFile, s.header, s.a1, s.a2, s.samplesFile,
                           s.markersFile, s.sid, s.mid, s.mchr, s.mpos);
}

int convertLongToWide(std::string inputFile, std::string outputFile, int header, int a1, int a2,
                      std::string samplesFile, std::string markersFile, int sid, int mid, int mchr,
                      int mpos) {
  // The header count and every column number must be at least 1.
  const char* const atLeastOne = "must be 1 or more";
  if (!FileCheck()
           .input(inputFile)
           .value(header >= 1, "-header", header, atLeastOne)
           .value(a1 >= 1, "-a1", a1, atLeastOne)
           .value(a2 >= 1, "-a2", a2, atLeastOne)
           .value(sid >= 1, "-sid", sid, atLeastOne)
           .value(mid >= 1, "-mid", mid, atLeastOne)
           .value(mchr >= 1, "-mchr", mchr, atLeastOne)
           .value(mpos >= 1, "-mpos", mpos, atLeastOne)
           .passed())
    return kExitError;
  if (outputClobbersInput(outputFile, {inputFile, samplesFile, markersFile})) return kExitError;
  // A list that is named but missing must not fall back to no filter: the columns
  // would no longer match the expression table the list was made for.
  if (!samplesFile.empty() && !fileExists(samplesFile)) {
    consoleLine(errorText("Cannot open sample list " + samplesFile + "."));
    return kExitError;
  }
  if (!markersFile.empty() && !fileExists(markersFile)) {
    consoleLine(errorText("Cannot open marker list " + markersFile + "."));
    return kExitError;
  }
  consoleText("\nTRANSFORMING LONG DATASET TO WIDE\n");
  // Removes every working file, and an unfinished output, on every way out.
  LtwWorkspace ws(outputFile, std::random_device{}());
  if (!ws.prepare()) return kExitError;
  const LtwColumns cols{sid, mid, mchr, mpos, a1, a2};
  std::vector<LtwSample> samples;
  if (!ltwParsingPass(inputFile, header, cols, samplesFile, markersFile, ws, samples))
    return kExitError;
  // No sample means no input line had enough fields for a wanted sample.
  if (samples.empty()) {
    consoleLine(errorText("No samples found in input file " + inputFile +
                          " (no line with at least " + std::to_string(cols.maxColumn()) +
                          " fields of a wanted sample)."));
    return kExitError;
  }
  const LtwLinesOf linesOf = [&](const std::string& sample, std::string_view marker) {
    const std::vector<long long> lines = ltwFindLines(inputFile, header, cols, sample, marker, 3);
    std::string text = lines.size() == 1 ? "line " : "lines ";
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i) text += i + 1 == lines.size() ? " and " : ", ";
      text += std::to_string(lines[i]);
    }
    return text + " of " + inputFile;
  };
  long long markerCount = 0;
  if (!ltwAmalgamation(samples, ws, markerCount, linesOf)) return kExitError;
  if (!ltwSortingPass(samples, markerCount, ws)) return kExitError;
  // Reached only after the sorting pass, so every failure before it leaves no output behind.
  ws.keepOutput();
  return kExitOk;
}

}  // namespace tavix
