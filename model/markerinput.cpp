#include "model/markerinput.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "model/markerfile.h"
#include "model/markerfileinput.h"
#include "model/markerline.h"
#include "model/tableheader.h"
#include "util/console.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/orderedwriter.h"

namespace tavix {

namespace {

// Lines of the located marker table handed to a worker: their text end to end, where
// each line ends, and the number of the first.
struct MarkerChunk {
  std::string text;
  std::vector<size_t> ends;
  long long firstLine = 0;
  std::vector<Marker2> markers;
  long long badLine = 0;  // first line with too few fields or a bad number; 0 when none
  int badColumn = 0;      // the column of a bad number on badLine; 0 for too few fields
  std::string badText;
  long long noIdentifier = 0;
};

constexpr size_t kChunkLines = 1024;
// A chunk also ends past this many bytes of text, so wide tables keep small buffers.
constexpr size_t kChunkBytes = size_t{1} << 18;

void parseMarkerChunk(MarkerChunk& c, const MarkerKeep* keep) {
  c.markers.clear();
  c.badLine = 0;
  c.badColumn = 0;
  c.noIdentifier = 0;
  std::vector<short> codes;
  MarkerLine f;
  size_t from = 0;
  for (size_t k = 0; k < c.ends.size(); ++k) {
    std::string_view line(c.text.data() + from, c.ends[k] - from);
    from = c.ends[k];
    if (isBlankLine(line)) continue;
    switch (splitMarkerLine(line, f)) {
      case MarkerLineStatus::kNoIdentifier:
        ++c.noIdentifier;
        continue;
      case MarkerLineStatus::kShort:
      case MarkerLineStatus::kBadNumber:
        c.badLine = c.firstLine + static_cast<long long>(k);
        c.badColumn = f.badColumn;
        c.badText.assign(f.badText);
        return;
      case MarkerLineStatus::kOk:
        break;
    }
    if (keep && !(*keep)(f.chr, f.position)) continue;
    parseCodes(f.codes, codes);
    c.markers.emplace_back(PackedCodes(codes), std::string(f.id), std::string(f.chr), f.position,
                           f.locus);
  }
}

// Reserves room for the rows a plain file of this size holds at the first chunk's bytes
// per line, and a little more: a vector that grows copies every marker once more at its
// peak. A compressed file underestimates, and the vector grows as before.
void reserveForFile(const std::string& path, size_t chunkBytes, size_t chunkLines,
                    std::vector<Marker2>& markers) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || chunkBytes == 0) return;
  const double lines = static_cast<double>(size) / static_cast<double>(chunkBytes) *
                       static_cast<double>(chunkLines);
  if (lines < 1e9) markers.reserve(markers.size() + static_cast<size_t>(lines * 1.05) + 16);
}

}  // namespace

MarkerRow readMarkerRow(const LineReader& in, std::string_view line, MarkerLine& f,
                        SkippedRows* skipped) {
  if (isBlankLine(line)) return MarkerRow::kSkip;
  switch (splitMarkerLine(line, f)) {
    case MarkerLineStatus::kNoIdentifier:
      if (skipped) ++skipped->noIdentifier;
      return MarkerRow::kSkip;
    case MarkerLineStatus::kShort:
      reportShortLine(in, 5);
      return MarkerRow::kStop;
    case MarkerLineStatus::kBadNumber:
      consoleBreakLine(wholeNumberError(in.path(), in.lineNumber(), f.badColumn, f.badText));
      return MarkerRow::kStop;
    case MarkerLineStatus::kOk:
      break;
  }
  return MarkerRow::kUse;
}

bool readLocatedMarkerSamples(const std::string& path, std::vector<std::string>& samples) {
  if (isBinaryMarkerFile(path)) return readBinaryMarkerSamples(path, samples);
  if (refusedCompressedBinary(path)) return false;
  return readHeaderSamples(path, 4, samples);
}

bool readLocatedMarkers(const std::string& path, std::vector<Marker2>& markers, int threads,
                        SkippedRows* skipped, const MarkerKeep* keep) {
  if (isBinaryMarkerFile(path)) return readBinaryMarkers(path, markers, threads, keep);
  if (refusedCompressedBinary(path)) return false;
  LineReader in(path);
  if (reportOpenFailure(in)) return false;
  std::string_view line;
  if (!in.next(line)) return !reportReadFailure(in);  // header
  // The reader fills a batch of chunks, the workers parse them, and their markers are
  // appended in file order; the first malformed line stops the table as in one pass. With
  // threads, the next batch is read while the workers parse this one.
  const size_t batch = 4 * static_cast<size_t>(std::max(threads, 1));
  std::vector<MarkerChunk> sets[2] = {std::vector<MarkerChunk>(batch),
                                      std::vector<MarkerChunk>(batch)};
  bool more = true;
  auto fill = [&](std::vector<MarkerChunk>& chunks) {
    size_t filled = 0;
    for (; filled < batch && more; ++filled) {
      MarkerChunk& c = chunks[filled];
      c.text.clear();
      c.ends.clear();
      c.firstLine = in.lineNumber() + 1;
      while (c.ends.size() < kChunkLines && c.text.size() < kChunkBytes && (more = in.next(line))) {
        c.text.append(line);
        c.ends.push_back(c.text.size());
      }
      if (c.ends.empty()) break;
    }
    return filled;
  };
  long long badLine = 0;
  int badColumn = 0;
  std::string badText;
  auto parse = [&](std::vector<MarkerChunk>& chunks, size_t filled) {
    runOrdered<char>(
        filled, threads, batch,
        [&](size_t b, char&) {
          parseMarkerChunk(chunks[b], keep);
          // One arena per chunk: a store per marker costs about a sixth more memory.
          std::vector<PackedCodes*> codes;
          codes.reserve(chunks[b].markers.size());
          for (Marker2& m : chunks[b].markers) codes.push_back(&m.codesToGather());
          gatherPackedCodes(codes.data(), codes.size());
        },
        [&](size_t b, char&) {
          if (badLine) return;
          MarkerChunk& c = chunks[b];
          for (Marker2& m : c.markers) markers.push_back(std::move(m));
          if (skipped) skipped->noIdentifier += c.noIdentifier;
          badLine = c.badLine;
          badColumn = c.badColumn;
          badText = c.badText;
        });
  };
  size_t filled = fill(sets[0]);
  if (filled) reserveForFile(path, sets[0][0].text.size(), sets[0][0].ends.size(), markers);
  for (int cur = 0; filled > 0; cur ^= 1) {
    size_t next = 0;
    if (threads > 1) {
      std::exception_ptr parseFailure, readFailure;
      std::thread parser([&] {
        try {
          parse(sets[cur], filled);
        } catch (...) { parseFailure = std::current_exception(); }
      });
      try {
        next = fill(sets[cur ^ 1]);
      } catch (...) { readFailure = std::current_exception(); }
      parser.join();
      if (parseFailure) std::rethrow_exception(parseFailure);
      if (readFailure) std::rethrow_exception(readFailure);
    } else {
      parse(sets[cur], filled);
      if (!badLine) next = fill(sets[cur ^ 1]);
    }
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
  if (isBinaryMarkerFile(path)) return forEachBinaryMarker(path, fn);
  if (refusedCompressedBinary(path)) return false;
  LineReader in(path);
  if (reportOpenFailure(in)) return false;
  std::string_view line;
  std::vector<short> codes;
  MarkerLine f;
  if (in.next(line)) {  // header
    while (in.next(line)) {
      const MarkerRow row = readMarkerRow(in, line, f, skipped);
      if (row == MarkerRow::kSkip) continue;
      if (row == MarkerRow::kStop) return false;
      parseCodes(f.codes, codes);
      if (!fn(Marker2(PackedCodes(codes), std::string(f.id), std::string(f.chr), f.position,
                      f.locus)))
        return false;
    }
  }
  return !reportReadFailure(in);
}

}  // namespace tavix
