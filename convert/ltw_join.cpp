/*
 * Builds the wide table in the output file by joining the per-sample working files by rank, one
 * iteration after another. The first iteration writes a header naming every sample and copies the
 * first sample's records whole, so each row starts with that sample's marker, chromosome, position
 * and genotype; it also rejects a marker named twice. Each group iteration then moves the table to
 * the tmp file and rewrites it under the output name. For each row it checks that every group
 * sample's next record names the same marker at the same place, then appends that record's
 * genotype. The iterations share the workspace paths and the marker count set by the first, so
 * they must run in order.
 */
#include "convert/ltw_join.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <sys/resource.h>

#include "util/console.h"
#include "util/error.h"
#include "util/fields.h"
#include "util/linereader.h"
#include "util/outfile.h"

namespace tavix {

namespace {

// A group keeps up to 502 files open; lift a lower soft limit where the hard one allows.
void raiseOpenFileLimit() {
  struct rlimit lim;
  // A failed query, or a soft limit already at 1024 or more, leaves the limit as it is; the result
  // of setrlimit is not checked.
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur >= 1024) return;
  // The soft limit becomes 1024, or the hard limit when that is lower; a hard limit of 800 gives
  // 800.
  lim.rlim_cur = lim.rlim_max == RLIM_INFINITY || lim.rlim_max >= 1024 ? 1024 : lim.rlim_max;
  setrlimit(RLIMIT_NOFILE, &lim);
}

void printTitle(const std::string& title) {
  consoleBreakLine(title);
  consoleLine(kProgressScale);
}

bool openReader(std::unique_ptr<LineReader>& r, const std::string& path, size_t block) {
  r = std::make_unique<LineReader>(path, block);
  if (r->isOpen()) return true;
  const int err = errno;
  consoleLine(
      errorText("Cannot open working file " + path + " for reading (" + ltwErrnoText(err) + ")."));
  return false;
}

bool readFailed(const LineReader& r) {
  if (!r.failed()) return false;
  ltwFailLine(errorText("Failed reading working file " + r.path() + "."));
  return true;
}

// The first marker that the working file names twice, by hashes of the identifiers
// and a second read that compares the texts of equal hashes; empty when none.
std::string repeatedMarker(const std::string& file, const std::vector<uint64_t>& hashes) {
  // Sorting a copy puts equal hashes side by side; e.g. {7, 3, 7} sorts to {3, 7, 7}, so only 7
  // goes into `twice`. Below, only records 0 and 2 are then compared by text, and the file is not
  // read again when no hash repeats.
  std::vector<uint64_t> sorted(hashes);
  std::sort(sorted.begin(), sorted.end());
  std::unordered_set<uint64_t> twice;
  for (size_t i = 1; i < sorted.size(); ++i)
    if (sorted[i] == sorted[i - 1]) twice.insert(sorted[i]);
  if (twice.empty()) return {};
  std::unordered_map<uint64_t, std::vector<std::string>> seen;
  LineReader in(file, 1 << 20);
  std::string_view line;
  if (in.next(line)) {
    for (size_t record = 0; in.next(line); ++record) {
      if (!twice.count(hashes[record])) continue;
      const std::string_view id = firstField(line);
      std::vector<std::string>& ids = seen[hashes[record]];
      // Equal hashes with different texts are only a collision, so an identifier is reported only
      // when its text matches one already seen under the same hash.
      for (const std::string& other : ids)
        if (other == id) return other;
      ids.emplace_back(id);
    }
  }
  return {};
}

// Iteration 1: the header line and the first sample's records.
bool firstIteration(const std::vector<LtwSample>& samples, LtwWorkspace& ws, long long& markerCount,
                    const LtwLinesOf& linesOf) {
  printTitle("Amalgamating data (iteration 1, 1 sample)");
  OutFile out;
  ws.outputTouched();
  if (!out.open(ws.output())) return false;
  std::string& b = out.buf();
  // This header already names every sample, so later iterations copy it unchanged.
  b += "MarkerID\tMarkerChr\tMarkerPos";
  for (const auto& s : samples) {
    b += '\t';
    b += s.id;
    out.flushIfFull();
  }
  std::unique_ptr<LineReader> in;
  if (!openReader(in, samples[0].file, 1 << 20)) return false;
  std::string_view line;
  markerCount = 0;
  std::vector<uint64_t> hashes;
  if (in->next(line)) {  // the working file's header line
    while (in->next(line)) {
      // The row is the working-file line as written, with its trailing '\r' dropped; `hashes` gets
      // one entry per record, in the same order that repeatedMarker reads them back.
      hashes.push_back(std::hash<std::string_view>{}(firstField(line)));
      b += '\n';
      b += dropCR(line);
      out.flushIfFull();
      ++markerCount;
    }
  }
  if (readFailed(*in)) return false;
  in.reset();
  const std::string repeated = repeatedMarker(samples[0].file, hashes);
  if (!repeated.empty()) {
    ltwFailLine(errorText("Sample " + samples[0].id + " has two records of marker " + repeated +
                          " (" + linesOf(samples[0].id, repeated) + ")."));
    return false;
  }
  if (!out.close()) return false;
  consoleText("***************************************************  [Done]\n");
  return true;
}

// One later iteration: samples [start, start + k) glued onto the previous table.
bool groupIteration(const std::vector<LtwSample>& samples, size_t start, size_t k,
                    const std::string& title, LtwWorkspace& ws, long long markerCount,
                    const LtwLinesOf& linesOf) {
  printTitle(title);
  // The previous table is read back from tmp while the new one is written; a failed rename stops
  // before the output is opened.
  if (std::rename(ws.output().c_str(), ws.tmp().c_str()) != 0) {
    const int err = errno;
    consoleLine(errorText("Cannot rename " + ws.output() + " to " + ws.tmp() + " (" +
                          ltwErrnoText(err) + ")."));
    return false;
  }
  OutFile out;
  if (!out.open(ws.output())) return false;
  std::unique_ptr<LineReader> prev;
  if (!openReader(prev, ws.tmp(), 1 << 20)) return false;
  // The group's readers are all open together, alongside the tmp table and the output, which is
  // why the open-file limit was raised.
  std::vector<std::unique_ptr<LineReader>> group(k);
  std::string_view line;
  for (size_t j = 0; j < k; ++j) {
    if (!openReader(group[j], samples[start + j].file, 64 << 10)) return false;
    group[j]->next(line);  // the working file's header line
  }
  std::string& b = out.buf();
  if (prev->next(line)) b += dropCR(line);

  // Every row still begins with the first sample's marker, chromosome and position, copied in
  // iteration 1, so mismatches are reported against that sample.
  const std::string& firstId = samples[0].id;
  ProgressBar bar(static_cast<float>(markerCount));
  long long record = 0;
  std::string_view row;
  while (prev->next(row)) {
    // `record` is 1-based: a sample that runs out at record 5 has 4 records, which record - 1
    // reports.
    ++record;
    bar.advance();
    b += '\n';
    b += dropCR(row);
    std::string_view marker, chr, pos;
    FieldCursor lead(row);
    lead.next(marker);
    lead.next(chr);
    lead.next(pos);
    // Samples are joined by rank: the j-th group reader's next line must name this row's marker,
    // chromosome and position, and its fourth field becomes one more column.
    for (size_t j = 0; j < k; ++j) {
      const std::string& id = samples[start + j].id;
      if (!group[j]->next(line)) {
        if (readFailed(*group[j])) return false;
        ltwFailLine(errorText("Sample " + id + " has only " + std::to_string(record - 1) +
                              " records; record " + std::to_string(record) +
                              " of the first sample " + firstId + " names marker " +
                              std::string(marker) + "."));
        return false;
      }
      std::string_view own, ownChr, ownPos, genotype;
      FieldCursor fields(line);
      fields.next(own);
      if (own != marker) {
        ltwFailLine(errorText("Record " + std::to_string(record) + " of sample " + id +
                              " names marker " + std::string(own) + " where the first sample " +
                              firstId + " names marker " + std::string(marker) + "."));
        return false;
      }
      fields.next(ownChr);
      fields.next(ownPos);
      if (ownChr != chr || ownPos != pos) {
        ltwFailLine(errorText("Marker " + std::string(marker) + " lies at " + std::string(chr) +
                              ":" + std::string(pos) + " for sample " + firstId + " (" +
                              linesOf(firstId, marker) + ") but at " + std::string(ownChr) + ":" +
                              std::string(ownPos) + " for sample " + id + " (" +
                              linesOf(id, marker) + ")."));
        return false;
      }
      fields.next(genotype);
      b += '\t';
      b += genotype;
    }
    out.flushIfFull();
  }
  if (readFailed(*prev)) return false;
  for (size_t j = 0; j < k; ++j) {
    // Once the table has ended, any further line in a group file means that sample has more
    // records than the first.
    if (group[j]->next(line)) {
      ltwFailLine(errorText("Sample " + samples[start + j].id +
                            " has more records than the first sample " + firstId + ": its record " +
                            std::to_string(record + 1) + " names marker " +
                            std::string(firstField(line)) + " after the first sample's " +
                            std::to_string(record) + " records."));
      return false;
    }
    if (readFailed(*group[j])) return false;
  }
  // The readers are released and tmp is removed only after every check has passed; an earlier
  // return leaves the previous table in tmp.
  group.clear();
  prev.reset();
  std::remove(ws.tmp().c_str());
  if (!out.close()) return false;
  ProgressBar::finish();
  return true;
}

}  // namespace

// If any of the four cursor steps finds no field, the line has fewer than four fields and the
// result is empty.
std::string_view ltwFourthField(std::string_view line) {
  FieldCursor c(line);
  std::string_view f;
  for (int i = 0; i < 4; ++i)
    if (!c.next(f)) return {};
  return f;
}

bool ltwAmalgamation(const std::vector<LtwSample>& samples, LtwWorkspace& ws,
                     long long& markerCount, const LtwLinesOf& linesOf) {
  raiseOpenFileLimit();
  if (!firstIteration(samples, ws, markerCount, linesOf)) return false;
  const size_t n = samples.size();
  // Iteration 2 joins samples 1 to r - 1, because sample 0 went in with iteration 1. Later
  // iterations each take kLtwGroupSize samples, starting at r, then r + kLtwGroupSize, and so on.
  const size_t r = static_cast<size_t>(ltwFirstGroupSize(static_cast<int>(n)));
  if (!groupIteration(samples, 1, r - 1,
                      "Amalgamating data (iteration 2, " + std::to_string(r - 1) + " samples)", ws,
                      markerCount, linesOf))
    return false;
  int iteration = 3;
  for (size_t start = r; start < n; start += kLtwGroupSize, ++iteration) {
    if (!groupIteration(samples, start, kLtwGroupSize,
                        "Amalgamating data (iteration " + std::to_string(iteration) + ", " +
                            std::to_string(kLtwGroupSize) + " samples)",
                        ws, markerCount, linesOf))
      return false;
  }
  return true;
}

}  // namespace tavix
