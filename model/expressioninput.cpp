/*
 * Reads the expression table through one shared scan, forEachExpressionLine, which skips the
 * header and blank lines, cuts off each identifier, converts the remaining fields strictly and
 * hands the identifier and values to a callback. readExpressionTable builds Gene records from that
 * scan. With valuesAlike it keeps values only for the first line and records whether later lines
 * hold the same count, so fillExpressionValues can rescan the same file and set values for chosen
 * genes by their position in file order. A malformed line stops the scan with a console error and
 * a false result.
 */
#include "model/expressioninput.h"

#include "model/markerline.h"
#include "model/tableheader.h"
#include "util/console.h"
#include "util/error.h"
#include "util/fields.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/strictnum.h"

namespace tavix {

namespace {

// The column is 1-based and counts the identifier, so a bad second value is reported as column 3.
void notANumber(const LineReader& in, size_t column, std::string_view text) {
  consoleBreakLine(errorText(linePlace(in.path(), in.lineNumber()) + ": column " +
                             std::to_string(column) + " ('" + std::string(text) +
                             "') is not a number."));
}

// Expression values by the strict rule; false after reporting the first that fails.
bool readValues(const LineReader& in, std::string_view rest, std::vector<double>& values) {
  values.clear();
  bool ok = true;
  forEachField(dropCR(rest), [&](std::string_view f) {
    // Once a field has failed, the rest of the line is ignored, so only the first bad value is
    // reported.
    if (!ok) return;
    double v;
    ok = strictDouble(f, v);
    if (ok) values.push_back(v);
    else notANumber(in, values.size() + 2, f);  // the identifier is column 1
  });
  return ok;
}

}  // namespace

bool forEachExpressionLine(const std::string& path,
                           const std::function<void(std::string_view, std::vector<double>&)>& fn,
                           SkippedRows* skipped) {
  LineReader in(path);
  if (reportOpenFailure(in)) return false;
  std::string_view line;
  std::vector<double> values;
  // The first line is the header and is never parsed, so an empty file reads as an empty table.
  if (in.next(line)) {  // header
    while (in.next(line)) {
      if (isBlankLine(line)) continue;
      std::string_view id;
      if (!cutField(line, id)) {
        reportShortLine(in, 2);
        return false;
      }
      if (id.empty()) {
        if (skipped) ++skipped->noIdentifier;
        continue;
      }
      if (!readValues(in, line, values)) return false;
      fn(id, values);
    }
  }
  return !reportReadFailure(in);
}

bool readExpressionSamples(const std::string& path, std::vector<std::string>& samples) {
  return readHeaderSamples(path, 1, samples);
}

bool readExpressionTable(const std::string& path, std::vector<Gene>& genes, SkippedRows* skipped,
                         bool* valuesAlike) {
  if (valuesAlike) *valuesAlike = true;
  size_t first = 0, lines = 0;
  return forEachExpressionLine(
      path,
      [&](std::string_view id, std::vector<double>& values) {
        if (!valuesAlike) {
          genes.emplace_back(std::vector<double>(values), std::string(id));
          return;
        }
        // The lines counter counts only lines that reach the callback; the first one sets the
        // reference count, and later ones only compare against it and store their identifier.
        if (lines++ == 0) {
          first = values.size();
          genes.emplace_back(std::vector<double>(values), std::string(id));
          return;
        }
        if (values.size() != first) *valuesAlike = false;
        genes.emplace_back(std::vector<double>(), std::string(id));
      },
      skipped);
}

bool fillExpressionValues(const std::string& path, std::vector<Gene>& genes,
                          const std::vector<char>& want) {
  size_t i = 0;
  return forEachExpressionLine(path, [&](std::string_view, std::vector<double>& values) {
    // i follows the order of the lines passed to the callback, which matches genes only when the
    // file is read unchanged; want is indexed only while i < genes.size().
    if (i < genes.size() && want[i]) genes[i].setGeneExp(values);
    ++i;
  });
}

}  // namespace tavix
