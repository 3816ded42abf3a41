/*
 * Converts a BED expression table into two tab-separated tables: expression values per gene for
 * the chosen samples, and gene coordinates. bedToExp checks the paths. convert then reads the
 * header to learn the leading column count and sample names, and chooseSamples turns the options
 * into sample column indexes. BedConverter streams each data line into both output buffers and
 * records a hash of each gene identifier. warnRepeatedGenes rereads the input only if a hash
 * repeats, and both outputs are committed together only after every step succeeded.
 */
#include "convert/bedtoexp.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "convert/bedinput.h"
#include "convert/samplechoice.h"
#include "convert/vcfinput.h"
#include "util/console.h"
#include "util/error.h"
#include "util/fields.h"
#include "util/filecheck.h"
#include "util/fmtnum.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/outfile.h"
#include "util/repeatednames.h"

namespace tavix {

namespace {

// A sample list takes precedence over a match file; with neither, every sample is kept. columns
// receives indexes into source.names.
bool chooseSamples(const BedToExpSettings& s, const SampleSource& source,
                   std::vector<int>& columns) {
  if (!s.samples.empty()) {
    std::vector<std::string> ids;
    return readSampleList(s.samples, ids) && pickListedSamples(source, s.samples, ids, columns);
  }
  if (!s.match.empty()) {
    // The match file's sample names fill a second source, and the BED samples are matched against
    // it.
    SampleSource other{s.match, {}};
    return readVcfSamples(s.match, other.names) && matchSamples(source, other, false, columns);
  }
  columns = allColumns(source);
  return true;
}

class BedConverter {
 public:
  // fields_ is sized once to the header's field count, leading columns plus samples, and reused
  // for every line. The settings, source and columns are held by reference, so they must outlive
  // the converter.
  BedConverter(const BedToExpSettings& s, const SampleSource& source, int leading,
               const std::vector<int>& columns)
      : s_(s),
        source_(source),
        leading_(leading),
        columns_(columns),
        fields_(static_cast<size_t>(leading) + source.names.size()) {}

  // Converts every data line; false after a printed error.
  bool run(LineReader& in, OutFile& exp, OutFile& gen) {
    std::string_view line;
    while (in.next(line)) {
      const std::string_view text = dropCR(line);
      // Blank and '#' lines are skipped and not counted as genes.
      if (text.empty() || text[0] == '#') continue;
      // A line reaches genes_ only after both outputs received its row; the first failing line
      // stops the whole run.
      if (!split(in, line)) return false;
      if (!convertLine(in, exp.buf(), gen.buf())) return false;
      exp.flushIfFull();
      gen.flushIfFull();
      ++genes_;
    }
    // A read failure after the loop still fails the run, even though every line read was
    // converted.
    if (reportReadFailure(in)) return false;
    return true;
  }
  long long genes() const { return genes_; }
  // Hashes of the gene identifiers, in line order.
  std::vector<uint64_t>& nameHashes() { return nameHashes_; }

 private:
  // Prefixes the input name and current line number and returns false, so callers can return its
  // result directly.
  bool error(const LineReader& in, const std::string& what) {
    consoleBreakLine(errorText(linePlace(s_.input, in.lineNumber()) + " " + what));
    return false;
  }

  // The line with its '\r', which the field rule drops.
  bool split(const LineReader& in, std::string_view line) {
    // The line must have exactly as many fields as the header. With a 6-field header, a 7-field
    // line stops at the seventh field, and a 5-field line reports "has 5 fields; its header has
    // 6."
    size_t n = 0;
    FieldCursor cursor(line);
    for (std::string_view f; cursor.next(f);) {
      if (n == fields_.size())
        return error(in,
                     "has more fields than its header (" + std::to_string(fields_.size()) + ").");
      fields_[n++] = f;
    }
    if (n < fields_.size())
      return error(in, "has " + std::to_string(n) + " fields; its header has " +
                           std::to_string(fields_.size()) + ".");
    return true;
  }

  bool convertLine(const LineReader& in, std::string& exp, std::string& gen) {
    // Fields 0 to 3 are read as chromosome, start, end and gene identifier, whatever the header
    // named them.
    const std::string_view chr = fields_[0], gene = fields_[3];
    if (chr.empty() || gene.empty())
      return error(in, "has an empty chromosome or gene identifier.");
    int startValue, endValue;
    if (!readWholeField(in, 2, fields_[1], startValue) ||
        !readWholeField(in, 3, fields_[2], endValue))
      return false;
    // Widening to long long keeps start + 1 from overflowing for the largest int start.
    const long long start = startValue, end = endValue;
    if (start < 0)
      return error(in, "(gene " + std::string(gene) + ") has the negative start " +
                           std::to_string(start) + " (BED starts count from 0).");
    if (end <= start)
      return error(in, "(gene " + std::string(gene) + ") ends at " + std::to_string(end) +
                           ", not after its start " + std::to_string(start) + ".");
    // The hash is pushed in line order, which warnRepeatedGenes relies on only as a set of
    // suspects.
    nameHashes_.push_back(nameHash(gene));
    // Every row begins with a line break, so the header written by convert ends without one and so
    // does the file.
    exp += '\n';
    exp += gene;
    for (int c : columns_) {
      // c indexes source.names; its field sits leading_ columns further right.
      const std::string_view v = fields_[static_cast<size_t>(leading_ + c)];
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
    // Example: BED start 0, end 100 is written as Start 1, End 100.
    appendInt(gen, start + 1);
    gen += '\t';
    appendInt(gen, end);
    return true;
  }

  const BedToExpSettings& s_;
  const SampleSource& source_;
  const int leading_;  // columns in front of the samples
  const std::vector<int>& columns_;
  // Views into the reader's current line, valid only until the next call to next.
  std::vector<std::string_view> fields_;
  long long genes_ = 0;
  std::vector<uint64_t> nameHashes_;
};

// One warning naming the gene identifiers on more than one line; their names are read
// again only when a hash repeats. False after a read failure.
bool warnRepeatedGenes(const BedToExpSettings& s, std::vector<uint64_t> hashes) {
  // std::binary_search below requires suspects to be sorted.
  const std::vector<uint64_t> suspects = repeatedHashes(std::move(hashes));
  if (suspects.empty()) return true;
  RepeatedNames repeated;
  LineReader in(s.input);
  std::string_view line, gene;
  // The first line is skipped as the header, as in convert.
  in.next(line);  // header
  while (in.next(line)) {
    line = dropCR(line);
    if (line.empty() || line[0] == '#') continue;
    FieldCursor fields(line);
    // Advances to the fourth field, the gene identifier; the converter pass already proved each
    // line has enough fields.
    for (int k = 0; k < 4; ++k) fields.next(gene);
    if (std::binary_search(suspects.begin(), suspects.end(), nameHash(gene))) repeated.add(gene);
  }
  if (reportReadFailure(in)) return false;
  repeated.warn("gene identifier", s.input,
                "; their rows cannot be told apart in " + s.expression + ".");
  return true;
}

// Order: header and samples, then both outputs opened with their header rows, then data,
// repeated-gene check, and finally the joint commit.
int convert(const BedToExpSettings& s) {
  consoleText("\nCONVERTING A BED EXPRESSION TABLE\n");
  printStepLine("Reading BED header");
  SampleSource source;
  int leading = 0;
  // readBedSamples also sets leading, the count of columns before the samples.
  if (!readBedSamples(s.input, source, &leading)) return kExitError;
  printStepDone();
  std::vector<int> columns;
  if (!chooseSamples(s, source, columns)) return kExitError;

  OutFile exp, gen;
  if (!exp.open(s.expression) || !gen.open(s.coordinates)) return kExitError;
  // The expression header is GeneID followed by the chosen sample names in column order.
  exp.buf() += "GeneID";
  for (int c : columns) {
    exp.buf() += '\t';
    exp.buf() += source.names[c];
  }
  gen.buf() += "GeneID\tChr\tStart\tEnd";

  printStepLine("Converting expression data");
  LineReader in(s.input);
  std::string_view header;
  // This second reader must skip the header before the converter sees data lines.
  in.next(header);
  BedConverter converter(s, source, leading, columns);
  if (!converter.run(in, exp, gen)) return kExitError;
  printStepDone();
  // The hashes are moved out; only genes() is read from the converter afterwards.
  if (!warnRepeatedGenes(s, std::move(converter.nameHashes()))) return kExitError;
  consoleLine("Genes written: " + std::to_string(converter.genes()) +
              "; samples: " + std::to_string(columns.size()));
  // Both tables or neither: a workflow takes either one as a sign the step is done.
  if (!exp.finish() || !gen.finish() || !OutFile::commitAll({&exp, &gen})) return kExitError;
  consoleLine("Results were stored in " + s.expression + " and " + s.coordinates);
  return kExitOk;
}

}  // namespace

int bedToExp(const BedToExpSettings& s) {
  // Every path is checked before anything is written; the sample list and match file are optional
  // inputs.
  if (!FileCheck()
           .input(s.input)
           .output(s.expression, {"exp"})
           .output(s.coordinates, {"gen"})
           .optionalInput(s.samples)
           .optionalInput(s.match)
           .passed())
    return kExitError;
  // The two sample options must agree, and neither output may overwrite any input.
  if (!sampleOptionsAgree(s.samples, s.match)) return kExitError;
  if (outputClobbersInput(s.expression, {s.input, s.samples, s.match}) ||
      outputClobbersInput(s.coordinates, {s.input, s.samples, s.match}))
    return kExitError;
  return convert(s);
}

}  // namespace tavix
