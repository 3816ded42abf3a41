/*
 * Reads a covariate table whose header must list exactly the expression table's sample names, in
 * the same order, then parses one row of finite numbers per covariate. Any problem prints one
 * error naming the file, line, covariate or sample, and stops the read. Rows read before the
 * failure stay in table. For the header check the code finds the first column where the two name
 * lists differ and quotes both sides, writing "no sample" for a list that has run out.
 */
#include "model/covariates.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "util/console.h"
#include "util/error.h"
#include "util/fields.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/strictnum.h"

namespace tavix {

namespace {

void fail(const std::string& text) { consoleBreakLine(errorText(text)); }

// The fields of a line by the field rule.
void splitTabs(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  FieldCursor cursor(line);
  for (std::string_view f; cursor.next(f);) fields.push_back(f);
}

std::string quoted(std::string_view s) {
  std::string q(1, '\'');
  q.append(s);
  q += '\'';
  return q;
}

// First sample column where the two name lists differ, or false when they agree.
bool firstDifference(const std::vector<std::string_view>& header,
                     const std::vector<std::string>& expected, size_t& column) {
  // header[0] is the row label, so header sample k sits at header[k + 1].
  const size_t have = header.size() - 1;
  // Walking to the longer list makes a shorter list differ at its first missing column: header S1
  // S2 against S1 S2 S3 gives k = 2, which is reported as column 3.
  for (size_t k = 0; k < std::max(have, expected.size()); ++k) {
    if (k < have && k < expected.size() && header[k + 1] == expected[k]) continue;
    column = k;
    return true;
  }
  return false;
}

bool checkHeader(const std::vector<std::string_view>& header,
                 const std::vector<std::string>& expected, const std::string& path,
                 const std::string& expressionPath) {
  size_t k;
  if (!firstDifference(header, expected, k)) return true;
  // Past the end of either list that side reads "no sample" instead of a quoted name.
  const std::string ours = k + 1 < header.size() ? quoted(header[k + 1]) : "no sample";
  const std::string theirs = k < expected.size() ? quoted(expected[k]) : "no sample";
  fail("Samples of covariate table " + path + " and expression table " + expressionPath +
       " differ first at sample column " + std::to_string(k + 1) + ": " + ours + " against " +
       theirs + ".");
  return false;
}

}  // namespace

bool readCovariateTable(const std::string& path, const std::vector<std::string>& expressionSamples,
                        const std::string& expressionPath, CovariateTable& table) {
  table = {};
  LineReader in(path);
  if (reportOpenFailure(in)) return false;
  std::string_view line;
  std::vector<std::string_view> fields;
  if (!in.next(line)) {
    fail("Covariate table " + path + " has no header line.");
    return false;
  }
  splitTabs(line, fields);
  if (!checkHeader(fields, expressionSamples, path, expressionPath)) return false;
  const size_t n = expressionSamples.size();
  while (in.next(line)) {
    // A line that is empty apart from a trailing carriage return is skipped, so blank lines may
    // sit anywhere among the rows.
    if (dropCR(line).empty()) continue;
    splitTabs(line, fields);
    const std::string at = linePlace(path, in.lineNumber()) + ": ";
    if (fields[0].empty()) {
      fail(at + "the covariate has no name.");
      return false;
    }
    const std::string name(fields[0]);
    // Only extra values are rejected here. A row that is too short is caught value by value below,
    // so that the message names the first sample that has no value.
    if (fields.size() > n + 1) {
      fail(at + "covariate " + name + " has more values than the header has samples.");
      return false;
    }
    // Values fill a local vector, and the name is pushed only after every value parses, so names
    // and values always stay the same length.
    std::vector<double> values(n);
    for (size_t k = 0; k < n; ++k) {
      const std::string_view f = k + 1 < fields.size() ? fields[k + 1] : std::string_view();
      if (f.empty()) {
        fail(at + "covariate " + name + " has no value for sample " + expressionSamples[k] + ".");
        return false;
      }
      // The message calls the value not a finite number, so it covers text such as NA or 2.5x and
      // also inf.
      if (!strictDouble(f, values[k])) {
        fail(at + "covariate " + name + " has the value " + quoted(f) + " for sample " +
             expressionSamples[k] + ", which is not a finite number.");
        return false;
      }
    }
    table.names.push_back(name);
    table.values.push_back(std::move(values));
  }
  // A read error after good rows still fails the whole table.
  if (reportReadFailure(in)) return false;
  if (table.names.empty()) {
    fail("Covariate table " + path + " holds no covariate.");
    return false;
  }
  return true;
}

}  // namespace tavix
