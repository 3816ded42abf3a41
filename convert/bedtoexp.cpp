#include "convert/bedtoexp.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <vector>

#include "convert/bedinput.h"
#include "convert/samplechoice.h"
#include "convert/vcfinput.h"
#include "util/console.h"
#include "util/inputerror.h"
#include "util/fmtnum.h"
#include "util/linereader.h"
#include "util/outfile.h"
#include "util/routinefun.h"

namespace {

// A coordinate: a plain non-negative integer that fits a position.
bool readCoordinate(std::string_view f, long long& v) {
  if (f.empty() || f.size() > 10) return false;
  v = 0;
  for (char c : f) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return v <= 2147483647LL;
}

bool chooseSamples(const BedToExpSettings& s, const SampleSource& source, std::vector<int>& columns) {
  if (!s.samples.empty()) {
    std::vector<std::string> ids;
    return readSampleList(s.samples, ids) && pickListedSamples(source, s.samples, ids, columns);
  }
  if (!s.match.empty()) {
    SampleSource other{s.match, {}};
    return readVcfSamples(s.match, other.names) && matchSamples(source, other, false, columns);
  }
  columns = allColumns(source);
  return true;
}

class BedConverter {
 public:
  BedConverter(const BedToExpSettings& s, const SampleSource& source, const std::vector<int>& columns)
      : s_(s), source_(source), columns_(columns), fields_(kBedLeadingColumns + source.names.size()) {}

  // Converts every data line; false after a printed error.
  bool run(LineReader& in, OutFile& exp, OutFile& gen) {
    std::string_view line;
    while (in.next(line)) {
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.empty() || line[0] == '#') continue;
      if (!split(in, line)) return false;
      if (!convertLine(in, exp.buf(), gen.buf())) return false;
      exp.flushIfFull();
      gen.flushIfFull();
      ++genes_;
    }
    if (reportReadFailure(in)) return false;
    return true;
  }
  long long genes() const { return genes_; }

 private:
  bool error(const LineReader& in, const std::string& what) {
    consoleLine("\nERROR: Line " + std::to_string(in.lineNumber()) + " of " + s_.input + " " + what);
    return false;
  }

  bool split(const LineReader& in, std::string_view line) {
    size_t n = 0;
    for (;;) {
      const size_t tab = line.find('\t');
      if (n == fields_.size())
        return error(in, "has more fields than its header (" + std::to_string(fields_.size()) + ").");
      fields_[n++] = line.substr(0, tab);
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    if (n < fields_.size())
      return error(in, "has " + std::to_string(n) + " fields; its header has " +
                           std::to_string(fields_.size()) + ".");
    return true;
  }

  bool convertLine(const LineReader& in, std::string& exp, std::string& gen) {
    const std::string_view chr = fields_[0], gene = fields_[3];
    long long start, end;
    if (chr.empty() || gene.empty()) return error(in, "has an empty chromosome or gene identifier.");
    if (!readCoordinate(fields_[1], start) || !readCoordinate(fields_[2], end))
      return error(in, "(gene " + std::string(gene) + ") has a start or end that is not a whole number.");
    if (end <= start)
      return error(in, "(gene " + std::string(gene) + ") ends at " + std::to_string(end) +
                           ", not after its start " + std::to_string(start) + ".");
    exp += '\n';
    exp += gene;
    for (int c : columns_) {
      const std::string_view v = fields_[kBedLeadingColumns + c];
      if (!isBedValue(v))
        return error(in, "has the value '" + std::string(v) + "' for gene " + std::string(gene) +
                             " and sample " + source_.names[c] + ", which is not a number.");
      exp += '\t';
      exp += v;
    }
    // BED starts count from 0 and ends are exclusive; the coordinate table counts
    // from 1 with both ends included.
    gen += '\n';
    gen += gene;
    gen += '\t';
    gen += chr;
    gen += '\t';
    appendInt(gen, start + 1);
    gen += '\t';
    appendInt(gen, end);
    return true;
  }

  const BedToExpSettings& s_;
  const SampleSource& source_;
  const std::vector<int>& columns_;
  std::vector<std::string_view> fields_;
  long long genes_ = 0;
};

int convert(const BedToExpSettings& s) {
  consoleText("\nCONVERTING A BED EXPRESSION TABLE\n");
  printStepLine("Reading BED header");
  SampleSource source;
  if (!readBedSamples(s.input, source)) return kExitError;
  printStepDone();
  std::vector<int> columns;
  if (!chooseSamples(s, source, columns)) return kExitError;

  OutFile exp, gen;
  if (!exp.open(s.expression) || !gen.open(s.coordinates)) return kExitError;
  exp.buf() += "GeneID";
  for (int c : columns) {
    exp.buf() += '\t';
    exp.buf() += source.names[c];
  }
  gen.buf() += "GeneID\tChr\tStart\tEnd";

  printStepLine("Converting expression data");
  LineReader in(s.input);
  std::string_view header;
  in.next(header);
  BedConverter converter(s, source, columns);
  if (!converter.run(in, exp, gen)) return kExitError;
  printStepDone();
  consoleLine("Genes written: " + std::to_string(converter.genes()) + "; samples: " +
              std::to_string(columns.size()));
  // Both tables or neither: a workflow takes either one as a sign the step is done.
  if (!exp.finish() || !gen.finish() || !OutFile::commitAll({&exp, &gen})) return kExitError;
  consoleLine("Results were stored in " + s.expression + " and " + s.coordinates);
  return kExitOk;
}

}  // namespace

int bedToExp(const BedToExpSettings& s) {
  if (!fileExists(s.input) || !fextch(s.expression, "exp") || !fextch(s.coordinates, "gen") ||
      (!s.samples.empty() && !fileExists(s.samples)) || (!s.match.empty() && !fileExists(s.match))) {
    printFileCheckError();
    return kExitError;
  }
  if (!sampleOptionsAgree(s.samples, s.match)) return kExitError;
  if (outputClobbersInput(s.expression, {s.input, s.samples, s.match}) ||
      outputClobbersInput(s.coordinates, {s.input, s.samples, s.match}))
    return kExitError;
  try {
    return convert(s);
  } catch (const std::exception& e) {
    printException(e);
    return kExitError;
  }
}
