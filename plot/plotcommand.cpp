/*
 * Runs the plot command. It checks settings and files, picks a drawing function from the kind
 * table by the -type word, and opens the result table with only the columns that kind needs. It
 * then draws into an in-memory Svg and writes that Svg to the output file only if drawing
 * succeeded. Every check that needs no table data runs before the table is opened; the output file
 * is opened before drawing and discarded when drawing fails.
 */
#include "plot/plotcommand.h"

#include <string>

#include "plot/cistrans.h"
#include "plot/manhattan.h"
#include "plot/qqplot.h"
#include "plot/regionplot.h"
#include "plot/resulttable.h"
#include "plot/rowtally.h"
#include "plot/svg.h"
#include "util/console.h"
#include "util/error.h"
#include "util/filecheck.h"
#include "util/filename.h"
#include "util/outfile.h"

namespace tavix {

namespace {

// Ties a -type word to its banner, the columns it asks the table for, and its draw function.
struct PlotKind {
  const char* word;
  const char* banner;
  NeededColumns need;
  bool (*draw)(const ResultTable&, const PlotSettings&, RowTally&, Svg&);
};

const PlotKind kKinds[] = {
    {"qq", "DRAWING A QQ PLOT", {}, drawQQ},
    {"manhattan", "DRAWING A MANHATTAN PLOT", {false, false, true, false}, drawManhattan},
    {"region", "DRAWING A REGIONAL PLOT", {true, true, true, true}, drawRegion},
    {"cistrans", "DRAWING A CIS-TRANS MAP", {true, false, true, false}, drawCisTrans},
};

bool fail(const std::string& message) {
  consoleLine(errorText(message));
  return false;
}

// Everything that can be refused before reading the table.
bool checkSettings(const PlotSettings& s, const PlotKind*& kind) {
  kind = nullptr;
  for (const PlotKind& k : kKinds)
    if (s.type == k.word) kind = &k;
  if (!kind) return fail("Unknown plot type '" + s.type + "' (qq, manhattan, region or cistrans).");
  if (!FileCheck()
           .input(s.in, {"res", "lres", "cres"})
           .output(s.out, {"svg"})
           .optionalInput(s.gin, {"gen"})
           .passed())
    return false;
  const std::string type = kind->word;
  if (type == "region" && s.gene.empty()) return fail("A region plot needs -gene ID.");
  // -min is refused outside region plots, and -lead without -min is refused for every type.
  if (type != "region" && !s.min.empty())
    return fail("-min colours a region plot only (-type region).");
  if (!s.lead.empty() && s.min.empty())
    return fail("-lead needs the located marker table -min FILE.");
  if (!s.min.empty() && (!fileExists(s.min) || !fextch(s.min, "lmar"))) {
    printFileCheckError();
    return false;
  }
  if (type == "cistrans" && s.gin.empty())
    return fail("A cis-trans map needs the gene-coordinate table -gin FILE.");
  // The negated comparisons also reject NaN, which fails both bounds.
  if (!(s.sig > 0 && s.sig < 1)) return fail("-sig must lie between 0 and 1.");
  if (!(s.cut >= 0 && s.cut <= 1)) return fail("-cut must lie between 0 and 1.");
  // The last check refuses an output path that would overwrite the table, the gene table or the
  // marker table.
  return !outputClobbersInput(s.out, {s.in, s.gin, s.min});
}

}  // namespace

int plotResults(const PlotSettings& s) {
  const PlotKind* kind;
  if (!checkSettings(s, kind)) return kExitError;
  consoleText(std::string("\n") + kind->banner + "\n");
  ResultTable table;
  NeededColumns need = kind->need;
  // This overrides whatever markerName the kind's entry set.
  need.markerName = !s.min.empty();  // r² looks markers up by name
  if (!table.open(s.in, s.pcol, need)) return kExitError;
  OutFile out;
  if (!out.open(s.out)) return kExitError;
  RowTally tally;
  Svg svg;
  if (!kind->draw(table, s, tally, svg)) {
    out.discard();
    return kExitError;
  }
  // The SVG reaches the file only after draw returned true, and the tally is printed only after
  // the file closed without error.
  out.write(svg.finish());
  if (!out.close()) return kExitError;
  const std::string rows = std::string(kind->word) == "region" ? "Rows of " + s.gene : "Rows";
  tally.print(rows);
  consoleLine("P-values from column " + table.pColumnName() + " of " + s.in);
  consoleText("Plot was stored in " + s.out + "\n");
  consoleLine("");
  return kExitOk;
}

}  // namespace tavix
