/*
 * Finds eGenes and their significant marker-gene pairs. run reads the per-gene table, gives every
 * gene with a GenePval a Storey q-value, derives the shared cutoff p_t from them, and turns p_t
 * into each fitted gene's p-value threshold through betaQuantile with its beta shapes. readPairs
 * then streams the pairs table, marking genes that have rows and copying rows at or under their
 * gene's threshold to the optional significant-pairs file. The per-gene table is written last,
 * with q-value, threshold and eGene flag appended, and the console reports counts and warnings.
 */
#include "correction/egenes.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "correction/formulas.h"
#include "correction/genetable.h"
#include "correction/qvalue.h"
#include "stats/betaquantile.h"
#include "util/console.h"
#include "util/fields.h"
#include "util/filename.h"
#include "util/fmtnum.h"
#include "util/headerline.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/outfile.h"
#include "util/pvaluefield.h"

namespace tavix {

namespace {

constexpr const char* kTitle = "\nIDENTIFYING eGENES AND SIGNIFICANT PAIRS\n";
constexpr const char* kAddedColumns = "\tQval\tPvalThreshold\teGene";

// q-values of the genes with a GenePval; returns pi0.
Pi0Estimate qValues(std::vector<GeneRow>& genes, Pi0Method method) {
  std::vector<double> p;
  std::vector<size_t> at;
  for (size_t i = 0; i < genes.size(); ++i) {
    // A negative p marks a gene without a GenePval; it takes no part in the estimate and gets no
    // q-value here.
    if (genes[i].p < 0) continue;
    p.push_back(genes[i].p);
    at.push_back(i);
  }
  Pi0Estimate pi0;
  const std::vector<double> q = storeyQValues(p, method, &pi0);
  for (size_t k = 0; k < at.size(); ++k) genes[at[k]].q = q[k];
  return pi0;
}

// Halfway between the largest GenePval with q at most fdr and the smallest above it;
// the largest itself when every gene passes; -1 without an eGene.
double geneThreshold(const std::vector<GeneRow>& genes, double fdr) {
  // lo starts below every p-value and hi above it: passing p-values 0.01 and 0.03 with a smallest
  // failing 0.05 give 0.04; if all pass, hi stays 2 and lo is returned.
  double lo = -1, hi = 2;
  for (const GeneRow& g : genes) {
    if (g.p < 0) continue;
    if (g.q <= fdr) lo = std::max(lo, g.p);
    else hi = std::min(hi, g.p);
  }
  if (lo < 0) return -1;
  return hi > 1 ? lo : (lo + hi) / 2;
}

// v, or NA when it is not present.
void appendNumberOrNA(std::string& out, double v, bool present) {
  if (present) appendDouble(out, v);
  else out += "NA";
}

struct PairCounts {
  long long significant = 0;
  long long foreignGenes = 0;  // genes of the pairs table absent from the per-gene table
  long long foreignRows = 0;
  double largest = -1;  // largest p-value of the table
};

// Reads the pairs table, marking which genes have rows and writing the significant ones
// to sig when it is open; false after a printed error.
bool readPairs(const std::string& file, std::vector<GeneRow>& genes, OutFile* sig,
               PairCounts& counts) {
  GeneIndex index;
  for (size_t i = 0; i < genes.size(); ++i) index.emplace(genes[i].id, i);
  // The set counts each absent gene once, even when its rows come back after other genes.
  std::unordered_set<std::string, StringHash, std::equal_to<>> foreign;
  LineReader in(file);
  std::string_view line;
  if (!readHeaderLine(in, line)) return false;
  if (sig) sig->buf().append(line);
  // Rows come gene by gene: the last gene's lookup serves its next rows.
  std::string lastId;
  GeneRow* last = nullptr;
  bool lastKnown = false;
  while (in.next(line)) {
    line = dropCR(line);
    if (line.empty()) continue;
    const std::string_view id = firstField(line);
    if (lastId.empty() || id != lastId) {
      lastId.assign(id);
      const auto it = index.find(id);
      lastKnown = it != index.end();
      last = lastKnown ? &genes[it->second] : nullptr;
      // emplace reports true only on a gene's first appearance.
      if (!lastKnown && foreign.emplace(lastId).second) ++counts.foreignGenes;
    }
    if (!lastKnown) {
      ++counts.foreignRows;
      continue;
    }
    // A gene counts as paired even when none of its rows holds a readable p-value.
    last->paired = true;
    double p;
    if (!readTestPValue(splitAtLastTab(line).field, p)) continue;
    counts.largest = std::max(counts.largest, p);
    // A row is significant only for an eGene with a threshold, and only at or below it.
    if (!last->egene || last->threshold < 0 || p > last->threshold) continue;
    ++counts.significant;
    if (sig) {
      sig->buf() += '\n';
      sig->buf().append(line);
      sig->flushIfFull();
    }
  }
  return !reportReadFailure(in);
}

int run(const EGeneSettings& s) {
  const double fdr = s.fdr.value;
  const Pi0Method method = s.pi0.value;
  const bool writesPairs = !s.sigPairFile.empty();
  // Both inputs must exist and every file must pass the fextch check with "res".
  if (!fileExists(s.geneFile) || !fileExists(s.pairFile) || !fextch(s.geneFile, "res") ||
      !fextch(s.pairFile, "res") || !fextch(s.outputFile, "res") ||
      (writesPairs && !fextch(s.sigPairFile, "res"))) {
    printFileCheckError();
    return kExitError;
  }
  if (outputClobbersInput(s.outputFile, {s.geneFile, s.pairFile})) return kExitError;
  // The significant-pairs file must not overwrite the gene output either.
  if (writesPairs && outputClobbersInput(s.sigPairFile, {s.geneFile, s.pairFile, s.outputFile}))
    return kExitError;
  consoleText(kTitle);

  printStepLine("Reading per-gene p-values");
  std::string header;
  std::vector<GeneRow> genes;
  if (!readGeneTable(s.geneFile, header, genes)) return kExitError;
  printStepDone();

  const Pi0Estimate pi0 = qValues(genes, method);
  printPi0(pi0, method);
  const double pt = geneThreshold(genes, fdr);
  long long egenes = 0, unfitted = 0;
  double topThreshold = -1;
  for (GeneRow& g : genes) {
    // An eGene needs a GenePval and a q-value at most fdr.
    g.egene = g.p >= 0 && g.q <= fdr;
    egenes += g.egene;
    // Only fitted genes get a threshold, and only when p_t exists; the others keep the one
    // readGeneTable gave them.
    if (g.fitted && pt >= 0) g.threshold = betaQuantile(pt, g.a, g.b);
    unfitted += g.egene && !g.fitted;
    if (g.egene) topThreshold = std::max(topThreshold, g.threshold);
  }

  OutFile out, sig;
  if (!out.open(s.outputFile)) return kExitError;
  // Both outputs are opened before the pairs are read, since readPairs writes significant rows as
  // it streams.
  if (writesPairs && !sig.open(s.sigPairFile)) return kExitError;
  printStepLine("Reading marker-gene pairs");
  PairCounts counts;
  if (!readPairs(s.pairFile, genes, writesPairs ? &sig : nullptr, counts)) return kExitError;
  printStepDone();

  out.buf() += header;
  out.buf() += kAddedColumns;
  long long unpaired = 0;
  for (const GeneRow& g : genes) {
    unpaired += !g.paired;
    out.buf() += '\n';
    out.buf() += g.line;
    out.buf() += '\t';
    // A gene without a GenePval gets NA for its q-value.
    appendNumberOrNA(out.buf(), g.q, g.p >= 0);
    out.buf() += '\t';
    appendNumberOrNA(out.buf(), g.threshold, g.threshold >= 0);
    out.buf() += g.egene ? "\t1" : "\t0";
    out.flushIfFull();
  }
  if (!out.close() || (writesPairs && !sig.close())) return kExitError;

  std::string fdrText;
  appendDouble(fdrText, fdr);
  consoleLine("\neGenes (q-value at most " + fdrText + "): " + std::to_string(egenes) + " of " +
              std::to_string(genes.size()) + " genes");
  std::string ptLine = "p_t: ";
  appendNumberOrNA(ptLine, pt, pt >= 0);
  consoleLine(ptLine);
  consoleLine("Significant pairs: " + std::to_string(counts.significant));
  // If no p-value in the pairs table reaches the top threshold, rows above some cap may be missing
  // from that table.
  if (counts.largest < topThreshold) {
    std::string text = "WARNING: No p-value of " + s.pairFile + " is above ";
    appendDouble(text, counts.largest);
    text += ", but eGene thresholds reach ";
    appendDouble(text, topThreshold);
    consoleLine(text + ": if it was written with -pmax, pairs between are missing.");
  }
  if (unfitted > 0)
    consoleLine("eGenes without beta shapes (no threshold, no significant pairs): " +
                std::to_string(unfitted));
  if (unpaired > 0)
    consoleLine("Genes of " + s.geneFile + " without a row in " + s.pairFile + ": " +
                std::to_string(unpaired));
  if (counts.foreignGenes > 0)
    consoleLine("Genes of " + s.pairFile + " not in " + s.geneFile + ": " +
                std::to_string(counts.foreignGenes) + " (" + std::to_string(counts.foreignRows) +
                " rows, left out)");
  consoleLine("eGenes were stored in " + s.outputFile);
  if (writesPairs) consoleLine("Significant pairs were stored in " + s.sigPairFile);
  consoleText("\n");
  return kExitOk;
}

}  // namespace

// Runs the whole command and returns its exit status.
int eGenes(const EGeneSettings& s) { return run(s); }

}  // namespace tavix
