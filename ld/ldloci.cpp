/*
 * Reads a marker table under a header and codes each row's genotype texts under coding A or G. It
 * gathers consecutive rows of one chromosome into a group and assigns loci group by group, before
 * writing the rows with a Locus column after the position. Locus numbers start at 1 and run on
 * across chromosomes. locateGroup and locateGroupPlain share growLoci and differ only in how a
 * pair's LD is estimated. Rows are written as text or, when the format setting asks for it,
 * through MarkerFileWriter.
 */
#include "ld/ldloci.h"

#include <string>
#include <string_view>
#include <vector>

#include "ld/ldbits.h"
#include "model/marker.h"
#include "model/markerfilewriter.h"
#include "model/markertext.h"
#include "model/packedcodes.h"
#include "stats/ldestimate.h"
#include "util/console.h"
#include "util/error.h"
#include "util/fields.h"
#include "util/filecheck.h"
#include "util/genotypecode.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/outfile.h"
#include "util/skippedrows.h"

namespace tavix {

// An empty text passes, since the loop finds no character to refuse.
bool isMissingMark(std::string_view g) {
  if (g == "NA") return true;
  for (char c : g)
    if (c != '-' && c != '.' && c != '0' && c != 'N' && c != '?') return false;
  return true;
}

namespace {

// Grows loci seeded in file order; estimate(j, m) is the measure between candidate j
// and member m (indices into the group).
template <class Estimate>
long long growLoci(std::vector<Marker>& group, double cutoff, int bplim, int& locus,
                   ProgressBar* bar, Estimate estimate) {
  long long estimates = 0;
  std::vector<size_t> members;
  const size_t n = group.size();
  for (size_t i = 0; i < n; ++i) {
    if (bar) bar->advance();
    // A marker already placed by an earlier seed is skipped, so each marker ends up in exactly one
    // locus.
    if (group[i].returnMarkerLocus() != 0) continue;
    members.clear();
    // Every unplaced marker opens a new locus even if nothing joins it, so a locus may hold one
    // marker.
    group[i].setMarkerLocus(locus);
    members.push_back(i);
    const long long seedPos = group[i].returnMarkerPosition();
    for (size_t j = i + 1; j < n; ++j) {
      // 64-bit so that extreme positions cannot overflow the difference.
      const long long d = group[j].returnMarkerPosition() - seedPos;
      // The scan stops at the first row bplim or more past the seed, and later rows are not tried:
      // with bplim 100 and a seed at 1000, a row at 1099 is tried and one at 1100 ends the scan.
      // With bplim 0, non-decreasing positions make each marker a locus of its own.
      if (d >= bplim) break;
      if (group[j].returnMarkerLocus() != 0) continue;
      bool joins = true;
      for (size_t m : members) {
        // Every estimate made is counted, the refusing one too; this total is what the locate
        // functions return.
        ++estimates;
        // A candidate joins only if its estimate with every current member reaches cutoff; the
        // first member below cutoff ends the checks.
        if (estimate(j, m) < cutoff) {
          joins = false;
          break;
        }
      }
      if (joins) {
        group[j].setMarkerLocus(locus);
        members.push_back(j);
      }
    }
    // Advanced once per seed, locus is left one past the last number used.
    ++locus;
  }
  return estimates;
}

}  // namespace

long long locateGroup(std::vector<Marker>& group, double cutoff, char measure, int bplim,
                      int& locus, ProgressBar* bar) {
  std::vector<LDBits> bits;
  bits.reserve(group.size());
  // Masks are built once per marker, so each pair estimate is nine popcount passes instead of a
  // scan over codes.
  for (const Marker& m : group) bits.emplace_back(m);
  return growLoci(group, cutoff, bplim, locus, bar,
                  [&](size_t j, size_t m) { return computeLDBits(bits[j], bits[m], measure); });
}

long long locateGroupPlain(std::vector<Marker>& group, double cutoff, char measure, int bplim,
                           int& locus, ProgressBar* bar) {
  return growLoci(group, cutoff, bplim, locus, bar,
                  [&](size_t j, size_t m) { return computeLD(group[j], group[m], measure); });
}

namespace {

// Writes the group's rows: as text, or through the binary writer when one is given.
void writeGroup(const std::vector<Marker>& group, OutFile& out, MarkerFileWriter* binary) {
  std::vector<short> codes;
  for (const Marker& m : group) {
    // The binary writer takes the packed codes as they are; the text path unpacks them into the
    // reused codes buffer first.
    if (binary) {
      binary->add(m.markerIDRef(), m.markerChrRef(), m.returnMarkerPosition(),
                  m.returnMarkerLocus(), m.codes());
      continue;
    }
    codes.resize(m.codes().size());
    m.codes().unpack(codes.data());
    appendMarkerRow(out.buf(), m.markerIDRef(), m.markerChrRef(), m.returnMarkerPosition(),
                    m.returnMarkerLocus(), codes.data(), codes.size());
    out.flushIfFull();
  }
}

void processGroup(std::vector<Marker>& group, const LDLociSettings& s, int& locus, OutFile& out,
                  MarkerFileWriter* binary) {
  // front() needs a non-empty group; run calls this only when rows have been gathered.
  consoleLine("\nProcessing chromosome " + group.front().markerChrRef());
  consoleLine(kProgressScale);
  // growLoci advances this bar once per marker of the group.
  ProgressBar bar(static_cast<float>(group.size()));
  locateGroup(group, s.cutoff, s.measure, s.bplim, locus, &bar);
  ProgressBar::finish();
  writeGroup(group, out, binary);
}

// Genotype texts read as missing that are no missing mark, such as `ag` or `A/G`.
struct UnknownTexts {
  long long count = 0;
  std::string first;

  void add(std::string_view g) {
    if (isMissingMark(g)) return;
    // Every unknown text is counted, but only the first is kept as the example.
    if (count++ == 0) first.assign(g);
  }
  void report(const std::string& file, char coding) const {
    if (count == 0) return;
    consoleLine("WARNING: " + std::to_string(count) + " genotype " +
                (count == 1 ? "text" : "texts") + " of " + file + " (the first '" + first + "') " +
                (count == 1 ? "is no genotype" : "are no genotypes") + " of coding " + coding +
                " and counted as missing.");
  }
};

// Codes the genotype texts by the field rule: every tab separates, one trailing
// carriage return is dropped.
void codeGenotypes(std::string_view rest, char coding, std::vector<short>& codes,
                   UnknownTexts* unknown = nullptr) {
  codes.clear();
  forEachField(rest, [&](std::string_view g) {
    const short code = genotypeCode(g, coding);
    // Code 0 means the text is no genotype of the coding; only those that are not a missing mark
    // count as unknown.
    if (code == 0 && unknown) unknown->add(g);
    codes.push_back(code);
  });
}

int run(const std::string& inputFile, const std::string& outputFile, const LDLociSettings& s) {
  if (!FileCheck()
           .input(inputFile)
           .output(outputFile, {"lmar"})
           .value(s.cutoff >= 0 && s.cutoff <= 1, "-cutoff", s.cutoff, "must be from 0 to 1")
           .value(s.bplim >= 0, "-bplim", static_cast<double>(s.bplim), "must be 0 or more")
           .passed())
    return kExitError;
  if (outputClobbersInput(outputFile, {inputFile})) return kExitError;
  // Coding and measure are checked after the file checks and throw Error instead of returning
  // kExitError.
  if (s.type != 'A' && s.type != 'G')
    throw Error(std::string("Unknown genotype coding '") + s.type + "' (use A or G).");
  if (s.measure != 'R' && s.measure != 'D')
    throw Error(std::string("Unknown LD measure '") + s.measure + "' (use R or D).");
  const bool binary = s.format.value == MarkerFormat::kBinary;
  if (binary) checkBinaryOutputName(outputFile);

  consoleText("\nIDENTIFYING LOCI IN HIGH LD\n");
  OutFile out;
  if (!out.open(outputFile)) return kExitError;
  LineReader in(inputFile);

  // Header: "Locus" becomes the fourth column; the rest is copied unchanged.
  std::string_view line, f1, f2, f3;
  std::vector<short> codes;
  // The header needs three fields before the genotype columns. A read failure, an empty file (line
  // number 0) and a short header each get their own message.
  if (!in.next(line) || !cutField(line, f1) || !cutField(line, f2) || !cutField(line, f3)) {
    if (in.failed()) {
      reportReadFailure(in);
    } else if (in.lineNumber() == 0) {
      consoleBreakLine(errorText(inputFile + " has no header line."));
    } else {
      reportShortLine(in, 4);
    }
    return kExitError;
  }
  std::string header(f1);
  header.append("\t").append(f2).append("\t").append(f3).append("\tLocus\t").append(line);
  // Genotypes are matched to samples by position: every row needs one per sample.
  codeGenotypes(line, s.type, codes);
  const size_t samples = codes.size();
  MarkerFileWriter writer;
  // A null writer selects the text path in writeGroup.
  MarkerFileWriter* const binaryWriter = binary ? &writer : nullptr;
  if (binary) {
    writer.begin(out, header, samples);
  } else {
    out.buf().append(header);
  }
  SkippedRows skipped;
  UnknownTexts unknown;

  std::vector<Marker> group;
  std::string chr, id;
  int locus = 1;
  while (in.next(line)) {
    // A row that is empty after dropCR, such as a lone carriage return, is skipped without being
    // counted.
    if (dropCR(line).empty()) continue;
    // A leading tab means an empty identifier; such rows are counted in skipped and left out.
    if (line.front() == '\t') {
      ++skipped.noIdentifier;
      continue;
    }
    std::string_view rest = line, idText, chrText, posText;
    if (!cutField(rest, idText) || !cutField(rest, chrText) || !cutField(rest, posText)) {
      reportShortLine(in, 4);
      return kExitError;
    }
    // A group ends whenever the chromosome text changes, so chromosomes 1, 1, 2, 1 make three
    // groups, and the last 1 gets loci of its own.
    if (!group.empty() && chrText != chr) {
      processGroup(group, s, locus, out, binaryWriter);
      group.clear();
    }
    if (group.empty()) chr.assign(chrText);
    codeGenotypes(rest, s.type, codes, &unknown);
    // Genotypes are matched to samples by position, so a row with a different count ends the run.
    if (codes.size() != samples) {
      consoleBreakLine(genotypeCountError(inputFile, in.lineNumber(), codes.size(), samples));
      return kExitError;
    }
    int position;
    // Column 3 is the position; a text that is not a whole int ends the run.
    if (!readWholeField(in, 3, posText, position)) return kExitError;
    id.assign(idText);
    group.emplace_back(codes, id, chr, position);
  }
  if (reportReadFailure(in)) return kExitError;
  // The last group is processed here, since no chromosome change follows it.
  if (!group.empty()) processGroup(group, s, locus, out, binaryWriter);
  skipped.report(inputFile);
  // Warnings come after every group has been written.
  unknown.report(inputFile, s.type);

  // The binary writer is finished before the file is closed.
  if (binary) writer.finish();
  if (!out.close()) return kExitError;
  consoleText("Results were stored in ");
  consoleLine(outputFile);
  return kExitOk;
}

}  // namespace

int locateLDLoci(const LDLociSettings& s) { return run(s.inputFile, s.outputFile, s); }

}  // namespace tavix
