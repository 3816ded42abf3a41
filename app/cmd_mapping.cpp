// Option tables of the three mapping commands.
#include "app/commands.h"
#include "mapping/ciseqtl.h"
#include "mapping/cispermute.h"
#include "mapping/htranseqtl.h"
#include "mapping/scanoptions.h"
#include "mapping/transeqtl.h"
#include "mapping/transexclusion.h"

namespace tavix {

namespace {

// The options every mapping command has, in help order; the network option of
// htranseqtl follows the coordinate table.
std::vector<Option> mappingOptions(MappingSettings& s, const char* windowHelp, bool network) {
  // The three input tables open every mapping table and are all required FILE options, so each
  // enters the fingerprint's inputs.
  std::vector<Option> options = {
      required(textOption("-min", s.markerFile, "located marker table, .lmar")),
      required(textOption("-ein", s.expressionFile, "expression table, .exp")),
      required(textOption("-gin", s.coordinateFile, "gene-coordinate table, .gen")),
  };
  // Only htranseqtl passes true here.
  if (network)
    options.push_back(
        required(textOption("-graph", s.graphFile, "interaction network table, .gra")));
  // The shared tail follows the inputs. The help for -window comes from the caller because each
  // command reads the window differently.
  options.insert(
      options.end(),
      {
          textOption("-out", s.resultFile, "result table to write, .res"),
          intOption("-window", s.window, windowHelp),
          floatOption("-crmin", s.crmin, "smallest marker call rate"),
          floatOption("-mafmin", s.mafmin, "smallest minor-allele frequency"),
          floatOption("-hwchi2max", s.hwchi2max, "largest Hardy-Weinberg chi-square"),
          intOption("-chunk", s.chunking.chunk, "chunk to run, 1 to -nchunks; 0: the whole run"),
          intOption("-nchunks", s.chunking.nchunks,
                    "number of chunks (genes split by tests); 0: no chunks"),
          probabilityOption("-pmax", s.pmax,
                            "write only rows with p-value at most X (0 < X <= 1); all without"),
          countOption("-threads", s.threads, 0, kMaxThreads, false, kThreadsWants,
                      "worker threads, 0 for every core"),
          choiceOption<bool>("-pvalue", s.pvalue, kPvalueWords, kPvalueWants,
                             "chi-square tail: exact, or approx (the series); default "
                             "approx, exact with -permute"),
          textOption("-cov", s.covariateFile,
                     "covariate table: expression is replaced by its residuals"),
      });
  return options;
}

// Options that never change a result table's rows (the permutation options shape the
// per-gene table only; -exclude is folded into -window before the fingerprint).
// (No allocation before main: a failure there would escape every boundary.)
constexpr const char* kNotInFingerprint[] = {"-out",      "-chunk",  "-nchunks", "-mblock",
                                             "-threads",  "-pout",   "-permute", "-seed",
                                             "-stophits", "-exclude"};

// The settings with what a chunk's fingerprint covers, read off the command's table.
MappingSettings described(const MappingSettings& s,
                          std::vector<Option> (*table)(MappingSettings&)) {
  // d is a copy, so the caller's settings keep the -pvalue text exactly as the user gave it.
  MappingSettings d = s;
  // The fingerprint names the tail in force, whatever gave it.
  d.pvalue.text = effectivePvalue(s);
  // The table is built over d rather than s, so every show() reads d's values, including the
  // replaced -pvalue text. FILE options become inputs and all others become name=value lines,
  // skipping kNotInFingerprint.
  const RunDescription run = describeRun(table(d), kNotInFingerprint);
  // The engine receives d, which carries both the ordinary settings and the fingerprint's inputs
  // and settings text.
  d.chunking.inputs = run.inputs;
  d.chunking.settings = run.settings;
  return d;
}

// All four options appended here are in kNotInFingerprint, so changing them leaves a chunk's
// fingerprint as it was.
std::vector<Option> cisOptions(MappingSettings& s) {
  std::vector<Option> options = mappingOptions(
      s, "cis window in base pairs on both sides of the gene", false);
  options.insert(options.end(),
                 {
                     intOption("-permute", s.permutations,
                               "permutations per gene for per-gene p-values; 0 none"),
                     textOption("-pout", s.geneResultFile, "per-gene table to write, .res"),
                     seedOption("-seed", s.seed, "seed of the permutations, 0 to 2^64-1"),
                     intOption("-stophits", s.stopHits,
                               "stop a gene after this many permuted minima at or below its "
                               "p-value; 0 never (a fast screen: no q-values from it)"),
                 });
  return options;
}
// htranseqtl's table is the shared one plus the required -graph, which as a FILE option joins the
// fingerprint's inputs.
std::vector<Option> htransOptions(MappingSettings& s) {
  return mappingOptions(s, "cis window in base pairs", true);
}
// -mblock and -exclude are both left out of the fingerprint. -exclude is checked by validExclude
// while the options are scanned.
std::vector<Option> transOptions(MappingSettings& s) {
  std::vector<Option> options = mappingOptions(s, "cis window left out, in base pairs", false);
  options.push_back(intOption("-mblock", s.markerBlock,
                              "markers held in memory at once, read in two passes; 0: all"));
  options.push_back(checkedOption("-exclude", "D", s.exclude, validExclude, kExcludeWants,
                                  "left out around each gene on its chromosome: D base pairs "
                                  "(at least -window), or chromosome"));
  return options;
}

// The fingerprint is read from the same table function the options were scanned with, so both
// always list the same options.
int runCis(const MappingSettings& s) { return ciseqtlProcess(described(s, cisOptions)); }
int runHTrans(const MappingSettings& s) { return transeqtlProcessH(described(s, htransOptions)); }
// The engine and the fingerprint see the exclusion as the window it amounts to.
int runTrans(const MappingSettings& s) {
  // t copies s so the caller's settings stay as given. -exclude is cleared after being folded into
  // the window, and it is also in kNotInFingerprint, so only the resulting -window enters the
  // fingerprint.
  MappingSettings t = s;
  t.window = transWindow(s);
  t.exclude.clear();
  return transeqtlProcess(described(t, transOptions));
}

// One message is shared by all three mapping commands, since each needs several input tables.
constexpr const char* kSupplyInputs = "Supply input filenames.";

}  // namespace

// Registered under the word ciseqtl and run through runCis, which adds the fingerprint first.
Command cisEQTLCommand() {
  return {"ciseqtl", "cis-eQTL mapping: each gene against the markers in its cis window.",
          "cis-eQTL analysis", kSupplyInputs, bindCommand(cisOptions, runCis)};
}

Command htransEQTLCommand() {
  return {"htranseqtl",
          "Hypothesis-driven trans-eQTL mapping: markers in a gene's cis window against its "
          "network partners.",
          "trans-eQTL analysis", kSupplyInputs, bindCommand(htransOptions, runHTrans)};
}

Command transEQTLCommand() {
  return {"transeqtl", "trans-eQTL mapping: each gene against every marker outside its cis window.",
          "trans-eQTL analysis", kSupplyInputs, bindCommand(transOptions, runTrans)};
}

}  // namespace tavix
