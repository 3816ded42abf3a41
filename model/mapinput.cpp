/*
 * Reads the three mapping input tables: expression values, gene coordinates and located markers
 * with genotype codes. Each reader skips the header and blank lines, counts lines with an empty
 * identifier in SkippedRows when one is given, and stops at the first malformed line after
 * printing its file, line and column. The coordinate table is stored as raw text per identifier;
 * it is checked when read and parsed again by attachCoordinates. Located markers are read either
 * in one pass through forEachLocatedMarker or by readLocatedMarkers, which parses chunks on worker
 * threads while the next batch is read.
 */
#include "model/mapinput.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <utility>

#include "model/genecoords.h"
#include "util/console.h"
#include "util/error.h"
#include "util/fastnum.h"
#include "util/fields.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/orderedwriter.h"
#include "util/strictnum.h"

namespace {

// A line holding nothing but an optional carriage return.
bool isBlank(std::string_view line) { return dropCR(line).empty(); }

// parsesint of a genotype text: one code per tab-separated field, an empty field 0.
// Plain codes of up to four digits are read inline; anything else goes through the
// stream-identical conversion.
void parseCodes(std::string_view rest, std::vector<short>& codes) {
  codes.clear();
  rest = dropCR(rest);
  const char* p = rest.data();
  const char* const end = p + rest.size();
  for (;;) {
    const char* const field = p;
    unsigned value = 0, nonDigit = 0;
    // Subtracting '0' as unsigned turns any non-digit, such as '+', '-' or a space, into a value
    // above 9, which flags the field; value may wrap in that case, but it is then not used.
    for (; p < end && *p != '\t'; ++p) {
      const unsigned d = static_cast<unsigned>(*p - '0');
      nonDigit |= d > 9;
      value = value * 10 + d;
    }
    const size_t len = static_cast<size_t>(p - field);
    if (len == 0) {
      codes.push_back(0);
    } else if (!nonDigit && len <= 4) {
      codes.push_back(static_cast<short>(value));
    } else {
      codes.push_back(fastToShort(std::string_view(field, len)));
    }
    // A trailing tab produces one more empty field, so "1\t" gives the codes 1 and 0.
    if (p == end) return;
    ++p;
  }
}

void notANumber(const LineReader& in, size_t column, std::string_view text) {
  consoleBreakLine(errorText(linePlace(in.path(), in.lineNumber()) +
              ": column " + std::to_string(column) + " ('" + std::string(text) +
              "') is not a number."));
}

void countNoIdentifier(SkippedRows* skipped) {
  if (skipped) ++skipped->noIdentifier;
}

// Expression values by the strict rule; false after reporting the first that fails.
bool readValues(const LineReader& in, std::string_view rest, std::vector<double>& values) {
  values.clear();
  bool ok = true;
  forEachField(dropCR(rest), [&](std::string_view f) {
    if (!ok) return;
    double v;
    // Conversion uses the strict rule, so text such as "NA" or "1e999" fails the line instead of
    // becoming a number.
    ok = strictDouble(f, v);
    if (ok) values.push_back(v);
    else notANumber(in, values.size() + 2, f);  // the identifier is column 1
  });
  return ok;
}

}  // namespace

bool forEachExpressionLine(const std::string& path,
                           const std::function<void(std::string_view, std::vector<double>&)>& fn,
                           SkippedRows* skipped) {
  LineReader in(path);
  if (reportOpenFailure(in)) return false;
  std::string_view line;
  std::vector<double> values;
  // The header line is skipped unparsed, and a file without one is an empty table.
  if (in.next(line)) {  // header
    while (in.next(line)) {
      if (isBlank(line)) continue;
      std::string_view id;
      if (!cutField(line, id)) {
        reportShortLine(in, 2);
        return false;
      }
      if (id.empty()) {
        countNoIdentifier(skipped);
        continue;
      }
      if (!readValues(in, line, values)) return false;
      fn(id, values);
    }
  }
  return !reportReadFailure(in);
}

namespace {

// The header's fields after the first `leading` ones.
bool readHeaderSamples(const std::string& path, int leading, std::vector<std::string>& samples) {
  samples.clear();
  LineReader in(path);
  if (reportOpenFailure(in)) return false;
  std::string_view line;
  if (in.next(line)) {
    int column = 0;
    // Fields are counted from 1, so leading 1 drops the first header field and leading 4 drops the
    // first four.
    forEachField(line, [&](std::string_view f) {
      if (++column > leading) samples.emplace_back(f.data(), f.size());
    });
  }
  return !reportReadFailure(in);
}

}  // namespace

bool readExpressionSamples(const std::string& path, std::vector<std::string>& samples) {
  return readHeaderSamples(path, 1, samples);
}

bool readLocatedMarkerSamples(const std::string& path, std::vector<std::string>& samples) {
  return readHeaderSamples(path, 4, samples);
}

bool readExpressionTable(const std::string& path, std::vector<Gene>& genes,
                         SkippedRows* skipped) {
  return forEachExpressionLine(
      path,
      [&](std::string_view id, std::vector<double>& values) {
        // The values are copied because the scratch buffer is reused for the next line.
        genes.emplace_back(std::vector<double>(values), std::string(id));
      },
      skipped);
}

bool readCoordinateTable(const std::string& path, std::map<std::string, std::string>& coords,
                         SkippedRows* skipped, RepeatedNames* repeated) {
  LineReader in(path);
  if (reportOpenFailure(in)) return false;
  std::string_view line;
  if (in.next(line)) {  // header
    while (in.next(line)) {
      if (isBlank(line)) continue;
      std::string_view id, rest = line;
      // A line without a tab is a gene without coordinates.
      if (!cutField(rest, id)) {
        // The whole line without its carriage return becomes the identifier, and the empty rest
        // makes cutGeneCoordinates fail, so the gene gets no coordinates.
        id = dropCR(line);
        rest = {};
      }
      if (id.empty()) {
        countNoIdentifier(skipped);
        continue;
      }
      std::string_view chr, start, end;
      int value;
      // Only a line with exactly three coordinate fields must have whole-number start and end;
      // other lines are stored without a check.
      if (cutGeneCoordinates(dropCR(rest), chr, start, end) &&
          (!readWholeField(in, 3, start, value) || !readWholeField(in, 4, end, value)))
        return false;
      // try_emplace followed by assignment lets a later line with the same identifier overwrite
      // the earlier one, and the repeat is reported.
      const auto [at, fresh] = coords.try_emplace(std::string(id));
      at->second = std::string(rest);
      if (repeated && !fresh) repeated->repeat(id);
    }
  }
  return !reportReadFailure(in);
}

void attachCoordinates(std::vector<Gene>& genes, const std::map<std::string, std::string>& coords) {
  for (Gene& g : genes) {
    const auto it = coords.find(g.geneIDRef());
    if (it == coords.end()) continue;
    // The fields were checked when the table was read.
    std::string_view chr, startText, endText;
    int start, end;
    // Genes with no entry, or whose entry does not hold three fields, keep empty coordinates;
    // setGenePosition still turns an inverted range into 0 to 0.
    if (cutGeneCoordinates(dropCR(it->second), chr, startText, endText) &&
        wholeInt(startText, start) && wholeInt(endText, end))
      g.setGenePosition(std::string(chr), start, end);
  }
}

namespace {

// Lines of the located marker table handed to a worker: their text end to end, where
// each line ends, and the number of the first.
struct MarkerChunk {
  std::string text;
  std::vector<size_t> ends;
  // The file line number of ends[0], used to turn a chunk index into the line to report.
  long long firstLine = 0;
  // Filled by parseMarkerChunk and moved out during the ordered merge.
  std::vector<Marker2> markers;
  long long badLine = 0;  // first line with too few fields or a bad number; 0 when none
  int badColumn = 0;  // the column of a bad number on badLine; 0 for too few fields
  std::string badText;
  // Added to SkippedRows only for chunks that are merged before a bad line.
  long long noIdentifier = 0;
};

// A batch holds four chunks per thread, so with 3 threads one batch is 12 chunks, up to 12288
// lines.
constexpr size_t kChunkLines = 1024;

// Parses one chunk by the rules of forEachLocatedMarker, but records the first bad line instead of
// printing it, because chunks may be parsed out of order; parsing of the chunk stops at that line.
void parseMarkerChunk(MarkerChunk& c) {
  c.markers.clear();
  c.badLine = 0;
  c.badColumn = 0;
  c.noIdentifier = 0;
  std::vector<short> codes;
  size_t from = 0;
  for (size_t k = 0; k < c.ends.size(); ++k) {
    // Each line spans from the previous end offset to ends[k] inside the chunk's joined text.
    std::string_view line(c.text.data() + from, c.ends[k] - from);
    from = c.ends[k];
    if (isBlank(line)) continue;
    std::string_view id, chr, position, locus;
    if (!cutField(line, id) || !cutField(line, chr) || !cutField(line, position) ||
        !cutField(line, locus)) {
      c.badLine = c.firstLine + static_cast<long long>(k);
      return;
    }
    if (id.empty()) {
      ++c.noIdentifier;
      continue;
    }
    int pos, loc;
    // Position is checked before locus, so a line that is bad in both reports column 3.
    const int bad = !wholeInt(position, pos) ? 3 : !wholeInt(locus, loc) ? 4 : 0;
    if (bad) {
      c.badLine = c.firstLine + static_cast<long long>(k);
      c.badColumn = bad;
      // The bad text is copied because the chunk's text is refilled for a later batch.
      c.badText.assign(bad == 3 ? position : locus);
      return;
    }
    // After the four cuts, line holds only the genotype fields.
    parseCodes(line, codes);
    c.markers.emplace_back(std::vector<short>(codes), std::string(id), std::string(chr), pos, loc);
  }
}

}  // namespace

bool readLocatedMarkers(const std::string& path, std::vector<Marker2>& markers, int threads,
                        SkippedRows* skipped) {
  LineReader in(path);
  if (reportOpenFailure(in)) return false;
  std::string_view line;
  // Without a header line the table is empty, and the result reflects only read errors.
  if (!in.next(line)) return !reportReadFailure(in);  // header
  // The reader fills a batch of chunks, the workers parse them, and their markers are
  // appended in file order; the first malformed line stops the table as in one pass. With
  // threads, the next batch is read while the workers parse this one.
  const size_t batch = 4 * static_cast<size_t>(std::max(threads, 1));
  // Two sets of chunks take turns: one is parsed while the other is filled.
  std::vector<MarkerChunk> sets[2] = {std::vector<MarkerChunk>(batch),
                                      std::vector<MarkerChunk>(batch)};
  // Set to false once the reader runs out of lines; fill stops for both sets after that.
  bool more = true;
  auto fill = [&](std::vector<MarkerChunk>& chunks) {
    size_t filled = 0;
    for (; filled < batch && more; ++filled) {
      MarkerChunk& c = chunks[filled];
      c.text.clear();
      c.ends.clear();
      // Numbering continues from the last line read, blank lines included, so a chunk's line
      // numbers match the file.
      c.firstLine = in.lineNumber() + 1;
      while (c.ends.size() < kChunkLines && (more = in.next(line))) {
        c.text.append(line);
        c.ends.push_back(c.text.size());
      }
      // A chunk that got no lines ends the batch, so filled counts only chunks holding lines and
      // is 0 at the end of the file.
      if (c.ends.empty()) break;
    }
    return filled;
  };
  long long badLine = 0;
  int badColumn = 0;
  std::string badText;
  auto parse = [&](std::vector<MarkerChunk>& chunks, size_t filled) {
    runOrdered<char>(
        filled, threads, batch, [&](size_t b, char&) { parseMarkerChunk(chunks[b]); },
        [&](size_t b, char&) {
          // Once a chunk has reported a bad line, later chunks are ignored, so no marker after the
          // first bad line is appended.
          if (badLine) return;
          MarkerChunk& c = chunks[b];
          for (Marker2& m : c.markers) markers.push_back(std::move(m));
          if (skipped) skipped->noIdentifier += c.noIdentifier;
          // A clean chunk leaves these at 0 and empty, so only a bad chunk stops the merge.
          badLine = c.badLine;
          badColumn = c.badColumn;
          badText = c.badText;
        });
  };
  size_t filled = fill(sets[0]);
  // cur switches between 0 and 1, so the set just filled is parsed next.
  for (int cur = 0; filled > 0; cur ^= 1) {
    size_t next = 0;
    if (threads > 1) {
      std::exception_ptr parseFailure, readFailure;
      // Parsing runs on its own thread while this thread reads ahead; exceptions on either side
      // are caught, so the thread is joined before any exception is rethrown.
      std::thread parser([&] {
        try {
          parse(sets[cur], filled);
        } catch (...) {
          parseFailure = std::current_exception();
        }
      });
      try {
        next = fill(sets[cur ^ 1]);
      } catch (...) {
        readFailure = std::current_exception();
      }
      parser.join();
      // A parse exception is rethrown in preference to a read exception.
      if (parseFailure) std::rethrow_exception(parseFailure);
      if (readFailure) std::rethrow_exception(readFailure);
    } else {
      parse(sets[cur], filled);
      // With one thread, no more input is read after a bad line.
      if (!badLine) next = fill(sets[cur ^ 1]);
    }
    // With threads, the next batch may already have been read, but the function returns before
    // merging it, and the error names the first bad line.
    if (badLine) {
      consoleBreakLine(badColumn ? wholeNumberError(in.path(), badLine, badColumn, badText)
                                 : shortLineError(in.path(), badLine, 5));
      return false;
    }
    filled = next;
  }
  return !reportReadFailure(in);
}

bool forEachLocatedMarker(const std::string& path, const std::function<bool(Marker2&&)>& fn,
                          SkippedRows* skipped) {
  LineReader in(path);
  if (reportOpenFailure(in)) return false;
  std::string_view line;
  std::vector<short> codes;
  if (in.next(line)) {  // header
    while (in.next(line)) {
      if (isBlank(line)) continue;
      std::string_view id, chr, position, locus;
      if (!cutField(line, id) || !cutField(line, chr) || !cutField(line, position) ||
          !cutField(line, locus)) {
        reportShortLine(in, 5);
        return false;
      }
      if (id.empty()) {
        countNoIdentifier(skipped);
        continue;
      }
      int pos, loc;
      // readWholeField prints its own error with column 3 or 4.
      if (!readWholeField(in, 3, position, pos) || !readWholeField(in, 4, locus, loc)) return false;
      parseCodes(line, codes);
      // A false return from the callback stops the scan and makes the result false.
      if (!fn(Marker2(std::vector<short>(codes), std::string(id), std::string(chr), pos, loc)))
        return false;
    }
  }
  return !reportReadFailure(in);
}
