// Option tables of ldloci and ldcorr.
#include "app/commands.h"
#include "ld/ldcorr.h"
#include "ld/ldloci.h"

namespace tavix {

namespace {

// -type and -measure are letter options that keep only the first character, so "-measure Rsq"
// stores R. -format accepts only the words in kMarkerFormatWords.
std::vector<Option> ldLociOptions(LDLociSettings& s) {
  return {
      required(textOption("-in", s.inputFile, "wide marker table")),
      textOption("-out", s.outputFile, "located marker table to write, .lmar"),
      doubleOption("-cutoff", s.cutoff, "least LD value for joining a locus, 0 to 1"),
      letterOption("-type", s.type, "genotype coding: G nucleotides, A A/B alleles"),
      letterOption("-measure", s.measure, "LD measure: R r-squared, D D'"),
      intOption("-bplim", s.bplim, "distance limit from a locus's first marker"),
      choiceOption<MarkerFormat>("-format", s.format, kMarkerFormatWords, kMarkerFormatWants,
                                 "form of the table written: text or binary"),
  };
}

// Adapter of locateLDLoci to the form bindCommand takes.
int runLDLoci(const LDLociSettings& s) { return locateLDLoci(s); }

// ldcorr has only an input and an output; its help shows the output default that LDCorrSettings
// starts with.
std::vector<Option> ldCorrOptions(LDCorrSettings& s) {
  return {
      required(textOption("-in", s.inputFile, "result table, .res")),
      textOption("-out", s.outputFile, "amalgamated result table to write, .lres"),
  };
}

// Adapter of leqtlProcess to the form bindCommand takes.
int runLDCorr(const LDCorrSettings& s) { return leqtlProcess(s); }

}  // namespace

Command ldLociCommand() {
  return {"ldloci",
          "Group the markers of each chromosome into loci of high linkage disequilibrium.",
          "LD loci analysis", "Supply input filename.", bindCommand(ldLociOptions, runLDLoci)};
}

// An empty -in stops the command with "Supply input filename." before leqtlProcess runs.
Command ldCorrCommand() {
  return {"ldcorr", "Amalgamate a result table into one row per gene and LD locus.",
          "LD correction analysis", "Supply input filename.",
          bindCommand(ldCorrOptions, runLDCorr)};
}

}  // namespace tavix
