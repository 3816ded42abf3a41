#include "correction/egenes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "correction/corrcommon.h"
#include "correction/qvalue.h"
#include "plot/pstats.h"
#include "util/console.h"
#include "util/fields.h"
#include "util/fmtnum.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/outfile.h"
#include "util/routinefun.h"
#include "util/strictnum.h"

namespace {

constexpr const char* kTitle = "\nIDENTIFYING eGENES AND SIGNIFICANT PAIRS\n";
constexpr const char* kAddedColumns = "\tQval\tPvalThreshold\teGene";

bool readFdr(const std::string& text, double& fdr) {
  return strictDouble(text, fdr) && fdr > 0 && fdr < 1;
}

struct GeneRow {
  std::string line;  // as read, without line end
  std::string id;
  double p = -1;     // GenePval; -1: no test
  bool fitted = false;
  double a = 0, b = 0;
  double q = -1;
  double threshold = -1;
  bool egene = false;
  bool paired = false;  // has a row in the pairs table
};

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

void fail(const std::string& text) { consoleLine("\n" + text); }

std::string lineError(const std::string& file, long long line, const std::string& what) {
  return "ERROR: Line " + std::to_string(line) + " of " + file + " " + what;
}

// A shape as written: a positive number, or NA for a gene without a fit.
bool readShape(std::string_view field, double& v, bool& na) {
  na = field == "NA";
  return na || (strictDouble(field, v) && v > 0 && std::isfinite(v));
}

// The per-gene table, its columns found by name; false after a printed error.
bool readGenes(const std::string& file, std::string& header, std::vector<GeneRow>& genes) {
  LineReader in(file);
  if (reportOpenFailure(in)) return false;
  std::string_view line;
  if (!in.next(line)) {
    fail(lineError(file, 1, "should be the header of a per-gene table (ciseqtl -pout)."));
    return false;
  }
  header.assign(dropCR(line));
  std::vector<std::string_view> names;
  forEachField(header, [&](std::string_view f) { names.push_back(f); });
  auto column = [&](std::string_view name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
  };
  const int shape1 = column("BetaShape1"), shape2 = column("BetaShape2");
  if (names.size() < 4 || names.front() != "Gene" || names.back() != "GenePval" || shape1 < 0 ||
      shape2 < 0) {
    fail("ERROR: " + file + " is no per-gene table with the columns Gene, BetaShape1, "
         "BetaShape2 and GenePval last (made by ciseqtl -permute with -pout).");
    return false;
  }
  const size_t width = names.size();
  std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> seen;
  std::vector<std::string_view> f(width);
  while (in.next(line)) {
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
    if (!readShape(f[shape1], g.a, na1) || !readShape(f[shape2], g.b, na2) || na1 != na2) {
      fail(lineError(file, in.lineNumber(),
                     "has beta shapes that are neither two positive numbers nor NA."));
      return false;
    }
    g.fitted = !na1;
    if (!readTestPValue(f[width - 1], g.p)) {
      g.p = -1;
    } else if (g.p > 1) {
      fail(lineError(file, in.lineNumber(), "has a GenePval above 1."));
      return false;
    }
    if (!seen.emplace(g.id, genes.size()).second) {
      fail(lineError(file, in.lineNumber(), "repeats gene " + g.id + "."));
      return false;
    }
    genes.push_back(std::move(g));
  }
  return !reportReadFailure(in);
}

// q-values of the genes with a GenePval; returns pi0.
Pi0Estimate qValues(std::vector<GeneRow>& genes, Pi0Method method) {
  std::vector<double> p;
  std::vector<size_t> at;
  for (size_t i = 0; i < genes.size(); ++i) {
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
  double lo = -1, hi = 2;
  for (const GeneRow& g : genes) {
    if (g.p < 0) continue;
    if (g.q <= fdr) lo = std::max(lo, g.p);
    else hi = std::min(hi, g.p);
  }
  if (lo < 0) return -1;
  return hi > 1 ? lo : (lo + hi) / 2;
}

void appendNumberOrNA(std::string& out, double v, bool present) {
  if (present) appendDouble(out, v);
  else out += "NA";
}

struct PairCounts {
  long long significant = 0;
  long long foreignGenes = 0;  // genes of the pairs table absent from the per-gene table
  long long foreignRows = 0;
  double largest = -1;         // largest p-value of the table
};

// Reads the pairs table, marking which genes have rows and writing the significant ones
// to sig when it is open; false after a printed error.
bool readPairs(const std::string& file, std::vector<GeneRow>& genes, OutFile* sig,
               PairCounts& counts) {
  std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> index;
  for (size_t i = 0; i < genes.size(); ++i) index.emplace(genes[i].id, i);
  std::unordered_set<std::string, StringHash, std::equal_to<>> foreign;
  LineReader in(file);
  if (reportOpenFailure(in)) return false;
  std::string_view line;
  if (!in.next(line)) {
    fail(lineError(file, 1, "should be the header of a result table (ciseqtl -out)."));
    return false;
  }
  if (sig) sig->buf().append(dropCR(line));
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
      if (!lastKnown && foreign.emplace(lastId).second) ++counts.foreignGenes;
    }
    if (!lastKnown) {
      ++counts.foreignRows;
      continue;
    }
    last->paired = true;
    std::string_view head, field;
    cutAtLastTab(line, head, field);
    double p;
    if (!readTestPValue(field, p)) continue;
    counts.largest = std::max(counts.largest, p);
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
  double fdr;
  if (!readFdr(s.fdr, fdr)) {
    consoleLine(optionValueError("-fdr", kFdrWants, s.fdr));
    return kExitError;
  }
  Pi0Method method;
  if (!readPi0Setting(s.pi0, method)) return kExitError;
  const bool writesPairs = !s.sigPairFile.empty();
  if (!fileExists(s.geneFile) || !fileExists(s.pairFile) || !fextch(s.geneFile, "res") ||
      !fextch(s.pairFile, "res") || !fextch(s.outputFile, "res") ||
      (writesPairs && !fextch(s.sigPairFile, "res"))) {
    printFileCheckError();
    return kExitError;
  }
  if (outputClobbersInput(s.outputFile, {s.geneFile, s.pairFile})) return kExitError;
  if (writesPairs && outputClobbersInput(s.sigPairFile, {s.geneFile, s.pairFile, s.outputFile}))
    return kExitError;
  consoleText(kTitle);

  printStepLine("Reading per-gene p-values");
  std::string header;
  std::vector<GeneRow> genes;
  if (!readGenes(s.geneFile, header, genes)) return kExitError;
  printStepDone();

  const Pi0Estimate pi0 = qValues(genes, method);
  printPi0(pi0, method);
  const double pt = geneThreshold(genes, fdr);
  long long egenes = 0, unfitted = 0;
  double topThreshold = -1;
  for (GeneRow& g : genes) {
    g.egene = g.p >= 0 && g.q <= fdr;
    egenes += g.egene;
    if (g.fitted && pt >= 0) g.threshold = betaQuantile(pt, g.a, g.b);
    unfitted += g.egene && !g.fitted;
    if (g.egene) topThreshold = std::max(topThreshold, g.threshold);
  }

  OutFile out, sig;
  if (!out.open(s.outputFile)) return kExitError;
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

bool validFdr(const std::string& text) {
  double fdr;
  return readFdr(text, fdr);
}

int eGenes(const EGeneSettings& s) {
  try {
    return run(s);
  } catch (const std::exception& e) {
    printException(e);
    return kExitError;
  }
}
