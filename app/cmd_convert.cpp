// Option tables of the conversion commands.
#include "app/commands.h"
#include "convert/bedtoexp.h"
#include "convert/longtowide.h"
#include "convert/vcftowide.h"

namespace tavix {

namespace {

// Each entry is bound to a field of s, so the help defaults are that field's initial value. Only
// -in must be set; every other field keeps its default when left out.
std::vector<Option> longToWideOptions(LongToWideSettings& s) {
  return {
      required(textOption("-in", s.inputFile, "long genotype table")),
      textOption("-out", s.outputFile, "wide marker table to write"),
      intOption("-header", s.header, "leading header lines to skip"),
      intOption("-a1", s.a1, "column of the first allele"),
      intOption("-a2", s.a2, "column of the second allele"),
      textOption("-samples", s.samplesFile,
                 "optional list of sample identifiers to keep, in this order"),
      textOption("-markers", s.markersFile, "optional list of marker identifiers to keep"),
      intOption("-sid", s.sid, "column of the sample identifier"),
      intOption("-mid", s.mid, "column of the marker identifier"),
      intOption("-mchr", s.mchr, "column of the marker chromosome"),
      intOption("-mpos", s.mpos, "column of the marker position"),
  };
}

// Wraps convertLongToWide in the int(const LongToWideSettings&) form that bindCommand takes.
int runLongToWide(const LongToWideSettings& s) { return convertLongToWide(s); }

// A text option whose help line shows REGION instead of FILE. Because of that, describeRun would
// treat it as a setting rather than an input file.
Option regionOption(std::string& value) {
  Option o = textOption("-region", value, "optional CHR:FROM-TO, read through the file's index");
  o.placeholder = "REGION";
  return o;
}

// Only -in is required. -region comes last, so it is also the last line of this command's help.
std::vector<Option> vcfToWideOptions(VcfToWideSettings& s) {
  return {
      required(textOption("-in", s.input, "VCF or BCF genotypes, plain, gzip or bgzip")),
      textOption("-out", s.output, "wide marker table to write"),
      textOption("-samples", s.samples, "optional list of samples to keep, in this order"),
      textOption("-match", s.match, "optional BED expression table: keep the samples of both"),
      regionOption(s.region),
  };
}

std::vector<Option> bedToExpOptions(BedToExpSettings& s) {
  return {
      required(textOption("-in", s.input, "BED expression table, plain, gzip or bgzip")),
      textOption("-exp", s.expression, "expression table to write, .exp"),
      textOption("-gen", s.coordinates, "gene-coordinate table to write, .gen"),
      textOption("-samples", s.samples, "optional list of samples to keep, in this order"),
      textOption("-match", s.match, "optional VCF or BCF: keep the samples of both, in its order"),
  };
}

}  // namespace

// The four strings are the command word, the usage summary, the task named in the
// insufficient-parameters error and the error when -in is empty. bindCommand builds fresh settings
// on each start().
Command vcfToWideCommand() {
  return {"vcftowide", "Convert VCF or BCF genotypes into a wide marker table.",
          "VCF to wide marker table conversion", "Supply input filename.",
          bindCommand(vcfToWideOptions, vcfToWide)};
}

// The same layout; here bedToExp is bound directly, so its signature is already int(const
// BedToExpSettings&).
Command bedToExpCommand() {
  return {"bedtoexp",
          "Convert a BED expression table into an expression table and a gene-coordinate table.",
          "BED to expression table conversion", "Supply input filename.",
          bindCommand(bedToExpOptions, bedToExp)};
}

// The long table's -in is the only required option, so an empty one gives "Supply long dataset
// filename."
Command longToWideCommand() {
  return {
      "longtowide",
      "Convert a long genotype table (one line per sample and marker) into a wide marker table.",
      "long to wide dataset conversion", "Supply long dataset filename.",
      bindCommand(longToWideOptions, runLongToWide)};
}

}  // namespace tavix
