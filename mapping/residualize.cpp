/*
 * Runs the residualize command. It checks the files, reads the expression table and regresses the
 * covariates out of every gene in place. It then writes the genes back under the table's own
 * header line, one tab-separated row per gene.
 */
#include "mapping/residualize.h"

#include <charconv>
#include <vector>

#include "mapping/covadjust.h"
#include "mapping/mapcommon.h"
#include "model/mapinput.h"
#include "util/console.h"
#include "util/filecheck.h"
#include "util/linereader.h"
#include "util/outfile.h"

namespace tavix {

namespace {

// The expression table's first line as it stands (a carriage return dropped).
std::string headerLine(const std::string& path) {
  LineReader in(path);
  std::string_view line;
  if (!in.next(line)) return {};
  // Rows are written with bare line feeds, so a CRLF header loses its return; an empty file gives
  // an empty header.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}

void appendShortest(std::string& buf, double v) {
  char text[32];
  // to_chars without a precision writes the shortest text that reads back as the same double, and
  // 32 characters hold any double.
  const auto r = std::to_chars(text, text + sizeof text, v);
  buf.append(text, r.ptr);
}

}  // namespace

int residualizeProcess(const ResidualizeSettings& s) {
  if (!FileCheck()
           .input(s.expressionFile, {"exp"})
           .input(s.covariateFile)
           .output(s.outputFile, {"exp"})
           .passed())
    return kExitError;
  if (outputClobbersInput(s.outputFile, {s.expressionFile, s.covariateFile})) return kExitError;
  OutFile out;
  if (!out.open(s.outputFile)) return kExitError;
  consoleText("\nREGRESSING COVARIATES OUT OF EXPRESSION\n");
  std::vector<Gene> genes;
  printStepLine("Reading expression data");
  if (!readExpressionTable(s.expressionFile, genes)) return kExitError;
  printStepDone();
  if (!regressOutCovariates(s.covariateFile, s.expressionFile, genePointers(genes)))
    return kExitError;
  printStepLine("Writing residuals");
  // Each row begins with its own line feed, so the file ends without one.
  out.buf() += headerLine(s.expressionFile);
  for (const Gene& g : genes) {
    out.buf() += '\n';
    out.buf() += g.geneIDRef();
    for (double v : g.returnGeneExp()) {
      out.buf() += '\t';
      appendShortest(out.buf(), v);
    }
    out.flushIfFull();
  }
  if (!out.close()) return kExitError;
  printStepDone();
  printResultsStored(s.outputFile);
  return kExitOk;
}

}  // namespace tavix
