/*
 * Rewrites a located marker table, read as text or binary, in text or binary form.
 * convertMarkerTable checks the paths, detects the input's form from the file itself, and feeds
 * the header and every row through RowSink. RowSink appends text rows to the output buffer or
 * hands them to a binary writer. Text input is also rendered back in the written form, so lines
 * that would not read back identically are counted and reported once. Rows the reader skips are
 * counted separately and reported after the copy.
 */
#include "convert/lmarformat.h"

#include <string_view>
#include <vector>

#include "model/markerfileinput.h"
#include "model/markerfilereader.h"
#include "model/markerfilewriter.h"
#include "model/markerinput.h"
#include "model/markerline.h"
#include "model/markertext.h"
#include "model/packedcodes.h"
#include "model/tableheader.h"
#include "util/console.h"
#include "util/error.h"
#include "util/filecheck.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/outfile.h"
#include "util/skippedrows.h"

namespace tavix {

namespace {

// Where the rows go: text rows or the binary writer.
class RowSink {
 public:
  // header must come before any row, and finish after the last one.
  RowSink(OutFile& out, bool binary) : out_(out), binary_(binary) {}

  void header(std::string_view line, size_t samples) {
    if (binary_) {
      writer_.begin(out_, line, samples);
    } else {
      out_.buf().append(line);
    }
  }
  void row(std::string_view id, std::string_view chr, int position, int locus,
           const PackedCodes& codes) {
    if (binary_) {
      ++rows_;
      writer_.add(id, chr, position, locus, codes);
      return;
    }
    // Packed codes from binary input are unpacked into a reused buffer and sent through the vector
    // overload, which counts the row.
    codes_.resize(codes.size());
    codes.unpack(codes_.data());
    row(id, chr, position, locus, codes_);
  }
  void row(std::string_view id, std::string_view chr, int position, int locus,
           const std::vector<short>& codes) {
    // Codes headed for binary output are packed and sent through the packed overload, which does
    // the counting, so each row is counted once in either direction.
    if (binary_) return row(id, chr, position, locus, PackedCodes(codes));
    ++rows_;
    appendMarkerRow(out_.buf(), id, chr, position, locus, codes.data(), codes.size());
    out_.flushIfFull();
  }
  void finish() {
    if (binary_) writer_.finish();
  }
  long long rows() const { return rows_; }

 private:
  OutFile& out_;
  bool binary_;
  MarkerFileWriter writer_;
  std::vector<short> codes_;
  long long rows_ = 0;
};

// Lines that a text table gets back otherwise once converted: codes not written as plain
// integers ("02", "+1", beyond 16 bits), a position or locus not in digits, a carriage
// return, a blank line.
struct RewrittenLines {
  long long count = 0;
  long long first = 0;

  void add(long long line) {
    // count++ yields the old value, so first keeps only the earliest line number.
    if (count++ == 0) first = line;
  }
  void report(const std::string& input, const std::string& output) const {
    if (count == 0) return;
    consoleOwnLine("WARNING: " + std::to_string(count) + (count == 1 ? " line" : " lines") +
                   " of " + input + " (the first: line " + std::to_string(first) +
                   ") not in the written form (whole numbers in digits, no carriage return, "
                   "no blank line): " +
                   output + " holds the values read from them, which read back as text otherwise.");
  }
};

// Copies a text table; false after a printed error.
bool copyText(const std::string& path, RowSink& sink, SkippedRows& skipped,
              RewrittenLines& rewritten) {
  LineReader in(path);
  if (reportOpenFailure(in)) return false;
  std::string_view line;
  // When even the header is missing, "no header line" is printed only if no read failure was
  // already reported.
  if (!in.next(line)) {
    if (!reportReadFailure(in)) consoleBreakLine(errorText(path + " has no header line."));
    return false;
  }
  std::vector<std::string> names;
  // The first 4 columns come before the samples; every row must carry exactly that many codes.
  headerSamples(line, 4, names);
  const size_t samples = names.size();
  sink.header(line, samples);
  MarkerLine f;
  std::vector<short> codes;
  std::string canonical;
  while (in.next(line)) {
    // Blank lines are dropped from the output and counted as rewritten.
    if (isBlankLine(line)) {
      rewritten.add(in.lineNumber());
      continue;
    }
    // readMarkerRow either gives a row, skips one (counted in skipped) or stops after printing an
    // error.
    const MarkerRow row = readMarkerRow(in, line, f, &skipped);
    if (row == MarkerRow::kSkip) continue;
    if (row == MarkerRow::kStop) return false;
    parseCodes(f.codes, codes);
    if (codes.size() != samples) {
      consoleBreakLine(genotypeCountError(path, in.lineNumber(), codes.size(), samples));
      return false;
    }
    canonical.clear();
    // The row is built as the writer would write it; its leading line break is cut by substr(1)
    // before comparing with the input line.
    appendMarkerRow(canonical, f.id, f.chr, f.position, f.locus, codes.data(), codes.size());
    // Example: "m2\t1\t1e1\t01\t02\t+1\r" renders as "m2\t1\t10\t1\t2\t1", so that line is
    // counted.
    if (std::string_view(canonical).substr(1) != line) rewritten.add(in.lineNumber());
    sink.row(f.id, f.chr, f.position, f.locus, codes);
  }
  return !reportReadFailure(in);
}

// Copies a binary table; throws an Error when it fails a check.
void copyBinary(const std::string& path, RowSink& sink) {
  // MarkerFile opens and checks the binary table; a failed check throws instead of returning
  // false.
  const MarkerFile f(path);
  sink.header(f.headerLine(), f.samples());
  std::string buffer;
  for (size_t b = 0; b < f.blocks().size(); ++b)
    f.readBlock(b, buffer, [&](MarkerRecord& m) {
      sink.row(m.id, m.chr, m.position, m.locus, m.codes);
      return true;
    });
}

}  // namespace

int convertMarkerTable(const LmarFormatSettings& s) {
  if (!FileCheck().input(s.inputFile, {"lmar"}).output(s.outputFile, {"lmar"}).passed())
    return kExitError;
  if (outputClobbersInput(s.outputFile, {s.inputFile})) return kExitError;
  const bool binary = s.format.value == MarkerFormat::kBinary;
  // A binary output with an unsuitable name is refused here, before the output is opened.
  if (binary) checkBinaryOutputName(s.outputFile);

  consoleText("\nCONVERTING A LOCATED MARKER TABLE\n");
  OutFile out;
  if (!out.open(s.outputFile)) return kExitError;
  // The input form comes from the file's content, so converting to the same form rewrites it.
  const bool fromBinary = isBinaryMarkerFile(s.inputFile);
  printStepLine(std::string("Writing the ") + (binary ? "binary" : "text") + " table from the " +
                (fromBinary ? "binary" : "text") + " one");
  RowSink sink(out, binary);
  SkippedRows skipped;
  RewrittenLines rewritten;
  if (fromBinary) {
    copyBinary(s.inputFile, sink);
  } else if (refusedCompressedBinary(s.inputFile) ||
             !copyText(s.inputFile, sink, skipped, rewritten)) {
    return kExitError;
  }
  // The binary writer is finished before the step is marked done and the file closed.
  sink.finish();
  printStepDone();
  skipped.report(s.inputFile);
  rewritten.report(s.inputFile, s.outputFile);
  if (!out.close()) return kExitError;
  consoleLine("Markers written: " + std::to_string(sink.rows()));
  consoleLine("Results were stored in " + s.outputFile);
  return kExitOk;
}

}  // namespace tavix
