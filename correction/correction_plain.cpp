/*
 * Computes the corrected table the plain way: it reads the header, cuts each nonempty row at its
 * last tab, counts every valid p-value as a test, keeps those up to the cutoff as Pvalue records,
 * sorts them and writes Bonferroni or Benjamini-Hochberg values. Rows without a test are collected
 * on the side and appended with NA only when keepUntested is set.
 */
#include "correction/correction_plain.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "correction/pvalue_plain.h"
#include "util/fieldcopies.h"
#include "util/fields.h"
#include "util/streamconv_plain.h"

namespace tavix {

std::string correctPlain(const std::string& inputFile, char method, double cutoff,
                         bool keepUntested) {
  std::ifstream in(inputFile);
  std::string header, line;
  std::getline(in, header);
  removeNL(header);
  std::vector<Pvalue> records;
  std::vector<std::pair<std::string, std::string>> untested;
  double tests = 0;
  while (std::getline(in, line)) {
    removeNL(line);
    if (line.empty()) continue;
    const RowParts parts = splitAtLastTab(line);
    double p;
    // Text that does not convert, NaN and negatives are no test; values above 1 still count.
    if (!streamToDouble(std::string(parts.field), p) || std::isnan(p) || p < 0) {
      untested.emplace_back(parts.tag, parts.field);
      continue;
    }
    tests += 1;
    if (p <= cutoff)
      records.push_back(keepUntested ? Pvalue(line) : Pvalue(p, std::string(parts.tag), 0.0));
  }
  // Ties keep their input order, which the fast path reproduces.
  std::stable_sort(records.begin(), records.end());

  std::ostringstream out;
  out << header;
  // m counts only the kept tests while tests counts all of them: with 10 tests and 4 kept, a
  // largest kept p of 0.02 gives 0.02 * 10 / 4 = 0.05.
  const double m = static_cast<double>(records.size());
  if (method == 'B') {
    out << "\tBonferroni_Pval";
    for (Pvalue& r : records) {
      double c = r.returnPValue() * tests;
      // The negated comparison also caps an infinite product at 1.
      if (!(c < 1)) c = 1;
      r.correctPValue(c);
    }
  } else if (method == 'F') {
    out << "\tFDR_Pval";
    if (!records.empty()) {
      double c = records.back().returnPValue() * (tests / m);
      double q = c < 1 ? c : 1;
      records.back().correctPValue(q);
      double rank = m - 1;
      // Walks ranks m-1 down to 1, carrying the running minimum so the values never rise toward
      // smaller p.
      for (size_t i = records.size() - 1; i-- > 0; rank -= 1) {
        c = records[i].returnPValue() * (tests / rank);
        q = c < q ? c : q;
        records[i].correctPValue(q);
      }
    }
  } else {
    // Any other method letter gives the header alone, with no column added and no rows.
    return out.str();
  }
  for (const Pvalue& r : records)
    out << "\n" << r.returnTagAlong() << "\t" << r.returnPValue() << "\t" << r.returnPValueCorr();
  if (keepUntested)
    for (const auto& [tag, field] : untested) out << "\n" << tag << "\t" << field << "\tNA";
  return out.str();
}

}  // namespace tavix
