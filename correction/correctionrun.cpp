#include "correction/correctionrun.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <vector>

#include "correction/formulas.h"
#include "correction/rowwriter.h"
#include "correction/textarena.h"
#include "util/console.h"
#include "util/error.h"
#include "util/fields.h"
#include "util/fmtnum.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/outfile.h"
#include "util/pvaluefield.h"

namespace tavix {

namespace {

// Kept rows without one string per row: a row is its p-value and the handle of
// its text. Sorting by (p-value, handle) orders equal p-values by input order.
class RowStore {
 public:
  void reserveRows(size_t rows) {
    keys_.reserve(rows);
    adviseHugePages(keys_.data(), keys_.capacity() * sizeof(Key));
  }

  // A reservation from an estimate only: refused memory leaves the growth to push_back.
  void reserveRowsHint(size_t rows) {
    try {
      reserveRows(rows);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {}
  }

  void addTest(double p, std::string_view tag) {
    if (keys_.size() == keys_.capacity()) reserveRows(std::max<size_t>(2 * keys_.size(), 1024));
    uint64_t handle;
    char* at = arena_.allocate(tag.size() + 1, handle);
    std::copy(tag.begin(), tag.end(), at);
    at[tag.size()] = '\n';
    keys_.push_back({p, handle});
  }

  // Kept as tag, tab, field: cutting it again at its last tab gives both back.
  void addUntested(const RowParts& row) {
    uint64_t handle;
    char* at = arena_.allocate(row.tag.size() + row.field.size() + 2, handle);
    std::copy(row.tag.begin(), row.tag.end(), at);
    at += row.tag.size();
    *at++ = '\t';
    std::copy(row.field.begin(), row.field.end(), at);
    at[row.field.size()] = '\n';
    untested_.push_back(handle);
  }

  void sort() {
    std::sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) {
      return a.p < b.p || (a.p == b.p && a.handle < b.handle);
    });
  }

  size_t tests() const { return keys_.size(); }
  double p(size_t i) const { return keys_[i].p; }
  std::string_view tag(size_t i) const { return arena_.text(keys_[i].handle); }
  // Sorted rows visit the arena at random: fetching ahead hides the misses.
  void prefetchTag(size_t i) const {
    if (i < keys_.size()) __builtin_prefetch(arena_.at(keys_[i].handle));
  }

  size_t untested() const { return untested_.size(); }
  RowParts untestedRow(size_t i) const { return splitAtLastTab(arena_.text(untested_[i])); }

 private:
  struct Key {
    double p;
    uint64_t handle;
  };

  TextArena arena_;
  std::vector<Key> keys_;
  std::vector<uint64_t> untested_;
};

// Lines sampled before the row count of a fully kept table is estimated.
constexpr long long kSampleLines = 1024;
// How far ahead of the writer the row texts are fetched.
constexpr size_t kPrefetchRows = 16;

// q-values below this are counted on the console.
constexpr double kQReported = 0.05;

// An empty method text gives the character 0, which is named as nothing.
void checkMethod(char method) {
  if (method == 'B' || method == 'F' || method == 'Q') return;
  std::string text = "Unknown correction method '";
  if (method != '\0') text += method;
  throw Error(text + "' (use B, F or Q).");
}

int correct(const std::string& inputFile, const std::string& outputFile, char method,
            const CorrectionSettings& settings) {
  checkMethod(method);
  consoleText("\n");
  consoleText(settings.title);
  consoleText("\n");
  LineReader reader(inputFile);
  if (!reader.isOpen()) {
    consoleLine(openInputError(inputFile));  // no step line is open yet
    return kExitError;
  }
  OutFile out;
  if (!out.open(outputFile)) return kExitError;
  printStepLine("Reading p-values");

  // A table kept whole gets its row count estimated from the first lines, which
  // spares the copies and the doubled peak of a growing key vector.
  const bool keepsAll = std::isinf(settings.cutoff);
  std::error_code ec;
  const uintmax_t fileSize = std::filesystem::file_size(inputFile, ec);
  const bool sized = !ec && fileSize > 0;
  RowStore store;

  std::string_view line;
  if (reader.next(line)) out.buf().append(dropCR(line));
  double tests = 0;
  uint64_t sampledBytes = 0;
  LambdaCounts lambdas;
  const bool storey = method == 'Q';
  while (reader.next(line)) {
    if (keepsAll && sized && reader.lineNumber() <= kSampleLines + 1) {
      sampledBytes += line.size() + 1;
      if (reader.lineNumber() == kSampleLines + 1) {
        const double rows = static_cast<double>(fileSize) / sampledBytes * kSampleLines;
        store.reserveRowsHint(static_cast<size_t>(std::min(rows * 1.05, fileSize / 2.0)) + 1);
      }
    }
    line = dropCR(line);
    if (line.empty()) continue;
    const RowParts row = splitAtLastTab(line);
    double p;
    if (readTestPValue(row.field, p)) {
      tests += 1;
      if (storey) lambdas.add(p);
      if (p <= settings.cutoff) store.addTest(p, row.tag);
    } else if (settings.keepUntested) {
      store.addUntested(row);
    }
  }
  if (reportReadFailure(reader)) return kExitError;
  if (settings.tests >= 0) {
    if (static_cast<double>(settings.tests) < tests) {
      consoleBreakLine(errorText("-ntests " + std::to_string(settings.tests) + " is below the " +
                                 std::to_string(static_cast<long long>(tests)) + " p-values in " +
                                 inputFile + "."));
      return kExitError;
    }
    tests = static_cast<double>(settings.tests);
  }
  printStepDone();

  Pi0Estimate pi0;
  if (storey) {
    pi0 = estimatePi0(lambdas, tests, settings.pi0);
    printPi0(pi0, settings.pi0);
  }

  printStepLine("Sorting p-values");
  store.sort();
  printStepDone();

  consoleLine("\nCorrecting p-values");
  consoleLine(kProgressScale);
  const size_t kept = store.tests();
  ProgressBar bar(static_cast<float>(kept));
  long long qBelow = 0;
  // Rows go out in sorted order under the progress bar; qAt(i) is the corrected value.
  auto writeRows = [&](auto qAt) {
    for (size_t i = 0; i < kept; ++i) {
      store.prefetchTag(i + kPrefetchRows);
      bar.advance();
      appendCorrectedRow(out.buf(), store.tag(i), store.p(i), qAt(i));
      out.flushIfFull();
    }
  };
  if (method == 'B') {
    out.buf().append("\tBonferroni_Pval");
    writeRows([&](size_t i) { return bonferroniValue(store.p(i), tests); });
  } else {
    out.buf().append(storey ? "\tQval" : "\tFDR_Pval");
    std::vector<double> q(kept);
    fdrPass(
        kept, tests, [&](size_t i) { return store.p(i); },
        [&](size_t i, double v) { q[i] = qValue(v, pi0.pi0); });
    writeRows([&](size_t i) { return q[i]; });
    if (storey) qBelow = std::count_if(q.begin(), q.end(), [](double v) { return v < kQReported; });
  }
  for (size_t i = 0; i < store.untested(); ++i) {
    const RowParts row = store.untestedRow(i);
    appendUntestedRow(out.buf(), row.tag, row.field);
    out.flushIfFull();
  }
  if (!out.close()) return kExitError;
  ProgressBar::finish();
  if (storey) {
    std::string line = "Rows with q-value below ";
    appendDouble(line, kQReported);
    consoleLine(line + ": " + std::to_string(qBelow));
  }
  consoleLine("Corrected results were stored in " + outputFile + "\n");
  return kExitOk;
}

}  // namespace

int runCorrection(const std::string& inputFile, const std::string& outputFile, char method,
                  const CorrectionSettings& settings) {
  return correct(inputFile, outputFile, method, settings);
}

}  // namespace tavix
