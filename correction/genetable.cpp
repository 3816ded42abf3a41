/*
 * Reads ciseqtl's per-gene table. The header is checked and its column positions are found by
 * name. Each non-empty row is then split to the header's width, its beta shapes and GenePval are
 * parsed, and its gene is entered in an index that refuses repeats. The first bad row prints one
 * error and ends the read.
 */
#include "correction/genetable.h"

#include <algorithm>
#include <cmath>

#include "util/console.h"
#include "util/error.h"
#include "util/fields.h"
#include "util/headerline.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/pvaluefield.h"
#include "util/strictnum.h"

namespace tavix {

namespace {

// An error line after the open step line.
void fail(const std::string& text) { consoleLine("\n" + text); }

// "ERROR: Line N of FILE " and what is wrong with it.
std::string lineError(const std::string& file, long long line, const std::string& what) {
  return errorText(linePlace(file, line) + " " + what);
}

// A shape as written: a positive number, or NA for a gene without a fit.
bool readShape(std::string_view field, double& v, bool& na) {
  // NA is accepted before any number is tried; a zero, negative, infinite or unparsable shape
  // fails.
  na = field == "NA";
  return na || (strictDouble(field, v) && v > 0 && std::isfinite(v));
}

}  // namespace

bool readGeneTable(const std::string& file, std::string& header, std::vector<GeneRow>& genes) {
  LineReader in(file);
  std::string_view line;
  if (!readHeaderLine(in, line)) return false;
  header.assign(line);
  std::vector<std::string_view> names;
  forEachField(header, [&](std::string_view f) { names.push_back(f); });
  auto column = [&](std::string_view name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
  };
  const int shape1 = column("BetaShape1"), shape2 = column("BetaShape2");
  // With Gene first and GenePval last, the shape columns lie strictly between them, so four
  // columns are the fewest such a header can have.
  if (names.size() < 4 || names.front() != "Gene" || names.back() != "GenePval" || shape1 < 0 ||
      shape2 < 0) {
    fail(errorText(file + " is no per-gene table with the columns Gene, BetaShape1, "
                          "BetaShape2 and GenePval last (made by ciseqtl -permute with -pout)."));
    return false;
  }
  const size_t width = names.size();
  GeneIndex seen;
  std::vector<std::string_view> f(width);
  while (in.next(line)) {
    // The carriage return is dropped before the empty-line check, so a line holding only one is
    // skipped too.
    line = dropCR(line);
    if (line.empty()) continue;
    if (!splitExact(line, f.data(), width)) {
      fail(lineError(file, in.lineNumber(),
                     "has " + std::to_string(countFields(line)) + " fields, not the " +
                         std::to_string(width) + " of its header."));
      return false;
    }
    GeneRow g;
    g.line.assign(line);
    g.id.assign(f[0]);
    bool na1, na2;
    // One shape NA and the other a number is refused, so a gene is either fully fitted or not at
    // all.
    if (!readShape(f[shape1], g.a, na1) || !readShape(f[shape2], g.b, na2) || na1 != na2) {
      fail(lineError(file, in.lineNumber(),
                     "has beta shapes that are neither two positive numbers nor NA."));
      return false;
    }
    g.fitted = !na1;
    // A GenePval that readTestPValue does not take as a test, such as -1, keeps the row with p at
    // -1 instead of failing it.
    if (!readTestPValue(f[width - 1], g.p)) {
      g.p = -1;
    } else if (g.p > 1) {
      fail(lineError(file, in.lineNumber(), "has a GenePval above 1."));
      return false;
    }
    // The index stores the row's position before the row is moved into genes; a second emplace of
    // the same id fails.
    if (!seen.emplace(g.id, genes.size()).second) {
      fail(lineError(file, in.lineNumber(), "repeats gene " + g.id + "."));
      return false;
    }
    genes.push_back(std::move(g));
  }
  // Reaching the end still fails when the reader reports a read error.
  return !reportReadFailure(in);
}

}  // namespace tavix
