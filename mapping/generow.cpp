/*
 * Builds one row of the per-gene table, with fields in header order, and prints the closing lines.
 * The beta shapes appear only when a fit was made.
 */
#include "mapping/generow.h"

#include "mapping/mapcommon.h"
#include "util/console.h"
#include "util/fmtnum.h"

namespace tavix {

void appendGeneRow(std::string& buf, const Gene& g, size_t markers, const Marker2& best,
                   const GenePermutation& r) {
  buf += '\n';
  buf += g.geneIDRef();
  buf += '\t';
  buf += g.geneChrRef();
  buf += '\t';
  appendInt(buf, static_cast<long long>(markers));
  buf += '\t';
  appendMarkerFields(buf, best);
  buf += '\t';
  appendDouble(buf, r.pval);
  buf += '\t';
  appendInt(buf, r.permutations);
  buf += '\t';
  appendDouble(buf, r.empirical);
  buf += '\t';
  // Without a fit, two NA fields take the shapes' place so the column count stays the same.
  if (r.fitted) {
    appendDouble(buf, r.shapeA);
    buf += '\t';
    appendDouble(buf, r.shapeB);
  } else {
    buf += "NA\tNA";
  }
  buf += '\t';
  appendDouble(buf, r.gene);
}

void printGeneResultsStored(const std::string& geneResultFile, long long fitFailures) {
  // This note appears only when at least one fit failed.
  if (fitFailures > 0)
    consoleLine("The beta fit did not converge for " + std::to_string(fitFailures) +
                " genes: their GenePval is their EmpPval.");
  consoleLine("Per-gene results were stored in " + geneResultFile + "\n");
}

}  // namespace tavix
