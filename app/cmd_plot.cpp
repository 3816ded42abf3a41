// Option table of plot.
#include <charconv>
#include <limits>
#include <string>

#include "app/commands.h"
#include "plot/plotcommand.h"
#include "util/ntests.h"

namespace tavix {

namespace {

// Shortest decimal form of v. to_chars writes no terminator, so the string ends at the returned
// pointer; 32 characters hold any double's shortest form.
std::string shortText(double v) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// An option whose default depends on other settings: its help says it, not the table.
Option noShownDefault(Option o, const char* placeholder) {
  // An empty show() makes optionHelp print no default, and also " (required)" if the option is
  // marked required.
  o.placeholder = placeholder;
  o.show = [] { return std::string(); };
  return o;
}

// Only the placeholder changes; the value is still shown as the default.
Option named(Option o, const char* placeholder) {
  o.placeholder = placeholder;
  return o;
}

std::vector<Option> plotOptions(PlotSettings& s) {
  // The string is static because doubleOption keeps the help only as a const char*. A string local
  // to this function would leave the table pointing at freed memory once it returned.
  static const std::string cutHelp = "rows below X: manhattan points, the rest binned (default " +
                                     shortText(kManhattanCut) + "); cistrans rows drawn (default " +
                                     shortText(kCisTransLevel) + " / tests, Bonferroni)";
  // Only -in and -type are marked required. The help asks for -gene with region and -gin with
  // cistrans, but this table does not enforce those.
  return {
      required(textOption("-in", s.in, "result table, .res, .lres or .cres")),
      required(named(textOption("-type", s.type, "qq, manhattan, region or cistrans"), "WORD")),
      textOption("-out", s.out, "picture to write, .svg"),
      named(textOption("-gene", s.gene, "gene of a region plot (required there)"), "ID"),
      textOption("-gin", s.gin,
                 "gene-coordinate table, .gen (region: optional; cistrans: required)"),
      named(
          textOption("-pcol", s.pcol, "p-value column (default Pval, or IPval in a network table)"),
          "NAME"),
      countOption("-ntests", s.ntests, 0, std::numeric_limits<long long>::max(), true, kNtestsWants,
                  "qq and cistrans: tests behind a thresholded table (default: its p-values)"),
      noShownDefault(doubleOption("-cut", s.cut, cutHelp.c_str()), "X"),
      textOption("-min", s.min,
                 "region: located marker table, .lmar: colour by r2 with the lead marker"),
      named(textOption("-lead", s.lead, "region with -min: the lead marker (default: smallest p)"),
            "MARKER"),
      doubleOption("-sig", s.sig, "manhattan and region: p-value of the significance line"),
      named(
          textOption("-title", s.title, "title above the plot (default: the plot type and table)"),
          "TEXT"),
  };
}

// Adapter of plotResults to the form bindCommand takes.
int runPlot(const PlotSettings& s) { return plotResults(s); }

}  // namespace

// The missing text names both required options, since an empty -in or -type stops the command.
Command plotCommand() {
  return {"plot",
          "Draw a QQ, Manhattan, regional or cis-trans plot of a result table as one SVG file.",
          "plot drawing", "Supply the result table (-in) and the plot type (-type).",
          bindCommand(plotOptions, runPlot)};
}

}  // namespace tavix
