// Option table of longtowide.
#include "app/commands.h"
#include "convert/longtowide.h"

namespace {

std::vector<Option> longToWideOptions(LongToWideSettings& s) {
  return {
      required(textOption("-in", s.inputFile, "long genotype table")),
      textOption("-out", s.outputFile, "wide marker table to write"),
      intOption("-header", s.header, "leading header lines to skip"),
      intOption("-a1", s.a1, "column of the first allele"),
      intOption("-a2", s.a2, "column of the second allele"),
      textOption("-samples", s.samplesFile, "optional list of sample identifiers to keep, in this order"),
      textOption("-markers", s.markersFile, "optional list of marker identifiers to keep"),
      intOption("-sid", s.sid, "column of the sample identifier"),
      intOption("-mid", s.mid, "column of the marker identifier"),
      intOption("-mchr", s.mchr, "column of the marker chromosome"),
      intOption("-mpos", s.mpos, "column of the marker position"),
  };
}

int runLongToWide(const LongToWideSettings& s) { return convertLongToWide(s); }

}  // namespace

Command longToWideCommand() {
  return {"longtowide",
          "Convert a long genotype table (one line per sample and marker) into a wide marker table.",
          "long to wide dataset conversion", "ERROR: Supply long dataset filename.",
          bindCommand(longToWideOptions, runLongToWide)};
}
