// The two passes every plot makes over a table: a scan for extents and counts, then
// the placing of marks under a progress bar.
#pragma once

#include <string>

#include "plot/resulttable.h"
#include "plot/rowtally.h"
#include "util/console.h"

namespace tavix {

// Pass one under the "Reading results" step line; false after an error.
template <typename F>
bool scanPass(const ResultTable& table, F&& f) {
  printStepLine("Reading results");
  if (!table.forEachRow(f)) return false;
  printStepDone();
  return true;
}

// Pass two under "Placing marks" with a progress bar over `rows` rows.
template <typename F>
bool placePass(const ResultTable& table, long long rows, F&& f) {
  consoleText("\nPlacing marks\n");
  RowProgress progress(rows);
  const bool ok = table.forEachRow([&](const ResultRow& r) {
    progress.tick();
    f(r);
  });
  if (ok) progress.finish();
  return ok;
}

}  // namespace tavix
