/*
 * Reads a seven-column result table into an LeQTL collection, then writes one row per gene and
 * locus, with the supporting markers and positions joined by '/', their count, and a
 * representative p-value. run checks the file names first and drops the header line. Rows of the
 * wrong width are counted and skipped, while a position or locus that readWholeField refuses ends
 * the run. A star bar advances once per gene while rows go into the output buffer, which is
 * flushed whenever it is full.
 */
#include "ld/ldcorr.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "ld/locusgroups.h"
#include "util/console.h"
#include "util/fields.h"
#include "util/filecheck.h"
#include "util/fmtnum.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/outfile.h"
#include "util/pvaluefield.h"
#include "util/skippedrows.h"

namespace tavix {

namespace {

constexpr int kResultFields = 7;

// A field without the p-value of a test (NA, empty, -1) gives -1, which no locus counts.
double readPvalue(std::string_view s) {
  double v;
  // A failed read gives -1, which representativePvalue leaves out because it keeps only p >= 0.
  return readTestPValue(s, v) ? v : -1;
}

// One star per gene at most, once the ratio passes the next 2 % mark.
class OneStarBar {
 public:
  explicit OneStarBar(float total) : total_(total) {}
  void advance() {
    count_ += 1;
    const float ratio = count_ / total_;
    // shown_ grows by exactly one step per star and not up to the ratio, so when there are fewer
    // genes than steps, each gene prints a single star and the bar falls behind.
    if (ratio >= shown_ + kProgressStep) {
      consoleStream().put('*');
      shown_ = static_cast<float>(shown_ + kProgressStep);
    }
  }

 private:
  float count_ = 0;
  float total_;
  float shown_ = 0;
};

// exp(-median(-ln p)) over the supports whose p-value is a number of at least 0;
// -1 when there is none.
double representativePvalue(const std::vector<LeQTLSupport>& supports,
                            std::vector<double>& scratch) {
  scratch.clear();
  for (const LeQTLSupport& s : supports) {
    const double p = s.returnLeQTLPval();
    // -ln maps p in [0, 1] onto [0, inf]; p = 0 gives infinity, which can become the median and
    // turns back into 0.
    if (p >= 0) scratch.push_back(-std::log(p));
  }
  if (scratch.empty()) return -1;
  // For p-values 0.01 and 0.04, the mean of the two middle logs gives back sqrt(0.01 · 0.04) =
  // 0.02, their geometric mean.
  return std::exp(-quickSelectMedian(scratch, static_cast<int>(scratch.size()), false));
}

void appendRow(std::string& out, const std::string& gene, const std::string& geneChr, int locus,
               const std::vector<LeQTLSupport>& supports, double pval) {
  // Each row begins with a newline, so the header above needs none and the file ends without one.
  out += '\n';
  out += gene;
  out += '\t';
  out += geneChr;
  out += '\t';
  for (size_t i = 0; i < supports.size(); ++i) {
    if (i) out += '/';
    out += supports[i].returnLeQTLID();
  }
  out += '\t';
  // front() needs a non-empty support list; only the first support's chromosome is written.
  out += supports.front().returnLeQTLChr();
  out += '\t';
  for (size_t i = 0; i < supports.size(); ++i) {
    if (i) out += '/';
    appendInt(out, supports[i].returnLeQTLPos());
  }
  out += '\t';
  appendInt(out, static_cast<long long>(supports.size()));
  out += '\t';
  appendInt(out, locus);
  out += '\t';
  appendDouble(out, pval);
}

int run(const std::string& inputFile, const std::string& outputFile) {
  if (!FileCheck().input(inputFile, {"res"}).output(outputFile, {"lres"}).passed())
    return kExitError;
  // Checked before the output is opened, so a clash is refused before anything is written.
  if (outputClobbersInput(outputFile, {inputFile})) return kExitError;
  OutFile out;
  if (!out.open(outputFile)) return kExitError;

  LeQTL collection;
  printStepLine("Reading eQTL data");
  {
    LineReader in(inputFile);
    std::string_view line;
    std::string gene, geneChr, marker, markerChr;
    std::string_view f[kResultFields];
    SkippedRows skipped;
    skipped.fields = kResultFields;
    // The first line is the header and is dropped; a file with only a header writes just the
    // column line.
    if (in.next(line)) {
      while (in.next(line)) {
        if (!splitExact(line, f, kResultFields)) {
          skipped.countWrongWidth(line);
          continue;
        }
        int position, locus;
        // The column numbers passed are one more than the f index.
        if (!readWholeField(in, 5, f[4], position) || !readWholeField(in, 6, f[5], locus))
          return kExitError;
        gene.assign(f[0]);
        geneChr.assign(f[1]);
        marker.assign(f[2]);
        markerChr.assign(f[3]);
        collection.addLeQTL(gene, geneChr, marker, markerChr, position, locus, readPvalue(f[6]));
      }
    }
    // A reader that failed to open yields no lines, so that failure is reported only here, after
    // the empty loop.
    if (reportOpenFailure(in) || reportReadFailure(in)) return kExitError;
    printStepDone();
    skipped.report(inputFile);
  }

  consoleText("\nAmalgamating  data\n");
  consoleLine(kProgressScale);
  out.write("Gene\tGChr\tMarkers\tLChr\tPositions\tSize\tLocus\tPval");

  const auto& genes = collection.printAllLeQTL();
  const auto& geneChr = collection.returnGeneChr();
  OneStarBar bar(static_cast<float>(genes.size()));
  std::vector<double> scratch;
  for (const auto& [gene, loci] : genes) {
    bar.advance();
    const std::string& chr = geneChr.find(gene)->second;
    for (const auto& [locus, supports] : loci) {
      appendRow(out.buf(), gene, chr, locus, supports, representativePvalue(supports, scratch));
      out.flushIfFull();
    }
  }
  ProgressBar::finish();
  if (!out.close()) return kExitError;
  consoleText("Results were stored in ");
  consoleText(outputFile);
  consoleLine("\n");
  return kExitOk;
}

}  // namespace

// The settings form forwards to the two-string form, which calls run.
int leqtlProcess(const LDCorrSettings& s) { return leqtlProcess(s.inputFile, s.outputFile); }

int leqtlProcess(std::string inputFile, std::string outputFile) {
  return run(inputFile, outputFile);
}

}  // namespace tavix
