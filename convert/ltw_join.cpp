#include "convert/ltw_join.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include <sys/resource.h>

#include "util/console.h"
#include "util/fields.h"
#include "util/linereader.h"
#include "util/outfile.h"

namespace {

// A group keeps up to 502 files open; lift a lower soft limit where the hard one allows.
void raiseOpenFileLimit() {
  struct rlimit lim;
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur >= 1024) return;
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
  consoleLine("ERROR: Cannot open working file " + path + " for reading (" + ltwErrnoText(err) +
              ").");
  return false;
}

bool readFailed(const LineReader& r) {
  if (!r.failed()) return false;
  ltwFailLine("ERROR: Failed reading working file " + r.path() + ".");
  return true;
}

// Iteration 1: the header line and the first sample's records.
bool firstIteration(const std::vector<LtwSample>& samples, LtwWorkspace& ws,
                    long long& markerCount) {
  printTitle("Amalgamating data (iteration 1, 1 sample)");
  OutFile out;
  ws.outputTouched();
  if (!out.open(ws.output())) return false;
  std::string& b = out.buf();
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
  if (in->next(line)) {  // the working file's header line
    while (in->next(line)) {
      b += '\n';
      b += dropCR(line);
      out.flushIfFull();
      ++markerCount;
    }
  }
  if (readFailed(*in)) return false;
  if (!out.close()) return false;
  consoleText("***************************************************  [Done]\n");
  return true;
}

// One later iteration: samples [start, start + k) glued onto the previous table.
bool groupIteration(const std::vector<LtwSample>& samples, size_t start, size_t k,
                    const std::string& title, LtwWorkspace& ws, long long markerCount) {
  printTitle(title);
  if (std::rename(ws.output().c_str(), ws.tmp().c_str()) != 0) {
    const int err = errno;
    consoleLine("ERROR: Cannot rename " + ws.output() + " to " + ws.tmp() + " (" +
                ltwErrnoText(err) + ").");
    return false;
  }
  OutFile out;
  if (!out.open(ws.output())) return false;
  std::unique_ptr<LineReader> prev;
  if (!openReader(prev, ws.tmp(), 1 << 20)) return false;
  std::vector<std::unique_ptr<LineReader>> group(k);
  std::string_view line;
  for (size_t j = 0; j < k; ++j) {
    if (!openReader(group[j], samples[start + j].file, 64 << 10)) return false;
    group[j]->next(line);  // the working file's header line
  }
  std::string& b = out.buf();
  if (prev->next(line)) b += dropCR(line);

  const std::string& firstId = samples[0].id;
  ProgressBar bar(static_cast<float>(markerCount));
  long long record = 0;
  std::string_view row;
  while (prev->next(row)) {
    ++record;
    bar.advance();
    b += '\n';
    b += dropCR(row);
    const std::string_view marker = firstField(row);
    for (size_t j = 0; j < k; ++j) {
      const std::string& id = samples[start + j].id;
      if (!group[j]->next(line)) {
        if (readFailed(*group[j])) return false;
        ltwFailLine("ERROR: Sample " + id + " has only " + std::to_string(record - 1) +
                    " records; record " + std::to_string(record) + " of the first sample " +
                    firstId + " names marker " + std::string(marker) + ".");
        return false;
      }
      const std::string_view own = firstField(line);
      if (own != marker) {
        ltwFailLine("ERROR: Record " + std::to_string(record) + " of sample " + id +
                    " names marker " + std::string(own) + " where the first sample " + firstId +
                    " names marker " + std::string(marker) + ".");
        return false;
      }
      b += '\t';
      b += ltwFourthField(line);
    }
    out.flushIfFull();
  }
  if (readFailed(*prev)) return false;
  for (size_t j = 0; j < k; ++j) {
    if (group[j]->next(line)) {
      ltwFailLine("ERROR: Sample " + samples[start + j].id + " has more records than the first sample " +
                  firstId + ": its record " + std::to_string(record + 1) + " names marker " +
                  std::string(firstField(line)) + " after the first sample's " +
                  std::to_string(record) + " records.");
      return false;
    }
    if (readFailed(*group[j])) return false;
  }
  group.clear();
  prev.reset();
  std::remove(ws.tmp().c_str());
  if (!out.close()) return false;
  ProgressBar::finish();
  return true;
}

}  // namespace

std::string_view ltwFourthField(std::string_view line) {
  FieldCursor c(line);
  std::string_view f;
  for (int i = 0; i < 4; ++i)
    if (!c.next(f)) return {};
  return f;
}

bool ltwAmalgamation(const std::vector<LtwSample>& samples, LtwWorkspace& ws,
                     long long& markerCount) {
  raiseOpenFileLimit();
  if (!firstIteration(samples, ws, markerCount)) return false;
  const size_t n = samples.size();
  const size_t r = static_cast<size_t>(ltwFirstGroupSize(static_cast<int>(n)));
  if (!groupIteration(samples, 1, r - 1,
                      "Amalgamating data (iteration 2, " + std::to_string(r - 1) + " samples)", ws,
                      markerCount))
    return false;
  int iteration = 3;
  for (size_t start = r; start < n; start += kLtwGroupSize, ++iteration) {
    if (!groupIteration(samples, start, kLtwGroupSize,
                        "Amalgamating data (iteration " + std::to_string(iteration) +
                            ", " + std::to_string(kLtwGroupSize) + " samples)",
                        ws, markerCount))
      return false;
  }
  return true;
}
