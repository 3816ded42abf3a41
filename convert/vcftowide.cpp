/*
 * Runs the VCF-to-wide-table conversion. vcfToWide checks files and option combinations; convert
 * then parses -region, opens the reader, chooses sample columns, selects the region, writes the
 * header row and streams records. Each record is checked for a valid position and order. It is
 * skipped and counted when multi-allelic or not single-base, otherwise written as identifier,
 * chromosome, 1-based position and one genotype per chosen sample. The first error stops the run
 * with kExitError.
 */
#include "convert/vcftowide.h"

#include <vector>

#include <htslib/vcf.h>

#include "convert/bedinput.h"
#include "convert/samplechoice.h"
#include "convert/vcfgeno.h"
#include "convert/vcfinput.h"
#include "convert/vcforder.h"
#include "util/console.h"
#include "util/error.h"
#include "util/filecheck.h"
#include "util/fmtnum.h"
#include "util/outfile.h"

namespace tavix {

namespace {

// Progress bar fed with a share of the input instead of an item count.
class ShareBar {
 public:
  ShareBar() : bar_(kSteps) {}
  void show(double share) {
    // Advances one tick per thousandth of the share: share 0.25 brings shown_ to 250, and a
    // smaller later share does nothing, so the bar never goes back.
    while (shown_ < kSteps && share * kSteps >= shown_ + 1) {
      bar_.advance();
      ++shown_;
    }
  }
  void finish() {
    show(1);
    ProgressBar::finish();
  }

 private:
  static constexpr int kSteps = 1000;
  ProgressBar bar_;
  int shown_ = 0;
};

bool chooseSamples(const VcfToWideSettings& s, const VcfReader& in, std::vector<int>& columns) {
  const SampleSource source{s.input, in.samples()};
  if (source.names.empty()) {
    consoleBreakLine(errorText(s.input + " holds no sample."));
    return false;
  }
  // -samples is tried before -match; with neither, all columns of the source are used.
  if (!s.samples.empty()) {
    std::vector<std::string> ids;
    return readSampleList(s.samples, ids) && pickListedSamples(source, s.samples, ids, columns);
  }
  if (!s.match.empty()) {
    SampleSource other;
    return readBedSamples(s.match, other) && matchSamples(source, other, true, columns);
  }
  columns = allColumns(source);
  return true;
}

struct Counts {
  long long written = 0, multiAllelic = 0, other = 0;
};

void printCounts(const Counts& c) {
  std::string text = "Markers written: " + std::to_string(c.written);
  const long long skipped = c.multiAllelic + c.other;
  text += "; records skipped: " + std::to_string(skipped);
  if (skipped > 0)
    text += " (" + std::to_string(c.multiAllelic) + " multi-allelic, " + std::to_string(c.other) +
            " indels or other alleles that are not single bases)";
  consoleLine(text);
}

int convert(const VcfToWideSettings& s) {
  Region region;
  // -region is parsed before anything is printed or opened, so a malformed value fails at once.
  if (!s.region.empty() && !parseRegion(s.region, region)) {
    consoleLine(
        errorText("-region " + s.region + " is not CHR:FROM-TO (for example 1:10000-20000)."));
    return kExitError;
  }
  consoleText("\nCONVERTING VCF GENOTYPES TO A WIDE MARKER TABLE\n");
  printStepLine("Reading VCF header");
  VcfReader in;
  if (!in.open(s.input)) return kExitError;
  printStepDone();
  std::vector<int> columns;
  if (!chooseSamples(s, in, columns)) return kExitError;
  // The region is selected after the header is read, since a BCF index query needs the header's
  // chromosome numbers.
  if (!s.region.empty() && !in.selectRegion(region)) return kExitError;

  OutFile out;
  if (!out.open(s.output)) return kExitError;
  std::string& b = out.buf();
  b += "MarkerID\tMarkerChr\tMarkerPos";
  for (int c : columns) {
    b += '\t';
    b += in.samples()[c];
  }

  consoleText("\nConverting records\n");
  consoleLine(kProgressScale);
  ShareBar bar;
  OrderCheck order(s.input);
  Counts counts;
  std::string problem;
  const bcf_hdr_t* hdr = in.header();
  long long records = 0;
  while (in.next()) {
    bcf1_t* rec = in.record();
    const char* chr = in.chromosome();
    // pos is 0-based, so a negative value means the record has no usable POS.
    if (rec->pos < 0) {
      consoleBreakLine(errorText("A record of " + s.input + " on chromosome " + chr +
                                 " has no valid position (POS must be a whole number from 1)."));
      return kExitError;
    }
    // The order check comes before classification, so skipped records must keep the order too.
    if (!order.accept(rec->rid, rec->pos, chr)) return kExitError;
    // Progress is polled once every 1024 records, whenever the low ten bits of the count are zero.
    if ((++records & 1023) == 0) bar.show(in.progress());
    const RecordKind kind = classifyRecord(rec);
    if (kind == RecordKind::kMultiAllelic) {
      ++counts.multiAllelic;
      continue;
    }
    if (kind == RecordKind::kOther) {
      ++counts.other;
      continue;
    }
    char ref, alt;
    recordLetters(rec, ref, alt);
    // Each row begins with its own newline, so the header row written above needs none.
    b += '\n';
    appendMarkerId(b, rec, chr);
    b += '\t';
    b += chr;
    b += '\t';
    appendInt(b, rec->pos + 1);
    if (!appendGenotypes(b, hdr, rec, columns, ref, alt, problem)) {
      consoleBreakLine(errorText("Record " + std::string(chr) + ":" + std::to_string(rec->pos + 1) +
                                 " of " + s.input + " has " + problem + "."));
      return kExitError;
    }
    ++counts.written;
    out.flushIfFull();
  }
  // The reader has already printed its error; the bar and counts are not shown.
  if (in.failed()) return kExitError;
  bar.finish();
  // records counts every record read, skipped ones included, so this warns only when the region
  // yielded none at all.
  if (!s.region.empty() && records == 0)
    consoleLine("WARNING: -region " + s.region + " holds no record of " + s.input +
                " (is the index beside it that of this file?).");
  printCounts(counts);
  if (!out.close()) return kExitError;
  consoleLine("Results were stored in " + s.output);
  return kExitOk;
}

}  // namespace

int vcfToWide(const VcfToWideSettings& s) {
  if (!FileCheck()
           .input(s.input)
           .output(s.output)
           .optionalInput(s.samples)
           .optionalInput(s.match)
           .passed())
    return kExitError;
  if (!sampleOptionsAgree(s.samples, s.match)) return kExitError;
  if (outputClobbersInput(s.output, {s.input, s.samples, s.match})) return kExitError;
  return convert(s);
}

}  // namespace tavix
