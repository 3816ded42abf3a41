#include "convert/ltw_parse.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <unistd.h>

#include "util/console.h"
#include "util/error.h"
#include "util/fields.h"
#include "util/fmtnum.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/skippedrows.h"
#include "util/strictnum.h"

namespace tavix {

int LtwColumns::maxColumn() const { return std::max({sample, marker, chr, pos, a1, a2}); }

namespace {

struct ViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <typename V>
using ViewMap = std::unordered_map<std::string, V, ViewHash, std::equal_to<>>;
using ViewSet = std::unordered_set<std::string, ViewHash, std::equal_to<>>;

// Records waiting for their sample's working file. Each sample's records are kept
// in its own buffer and appended to its file (opened, written, closed: one file open
// at a time) when all buffers together exceed the budget, and at the end. Interleaved
// samples thus cost one open per flush instead of one per change of sample.
class SampleBuffers {
 public:
  struct Sample {
    std::string file;
    std::string buf;
  };

  // Appends the buffered records of every sample to its file.
  bool flushAll() {
    for (auto& s : samples_) {
      if (s.buf.empty()) continue;
      if (!append(s)) return false;
      std::string().swap(s.buf);  // give the memory back
    }
    total_ = 0;
    return true;
  }

  // Call after adding `bytes` to some buffer.
  bool added(size_t bytes) {
    total_ += bytes;
    return total_ < kBudget || flushAll();
  }

  size_t add(std::string file) {
    samples_.push_back(Sample{std::move(file), std::string()});
    return samples_.size() - 1;
  }
  Sample& operator[](size_t i) { return samples_[i]; }

 private:
  static constexpr size_t kBudget = 64 << 20;

  static bool append(const Sample& s) {
    const int fd = ::open(s.file.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      const int err = errno;
      ltwFailLine(
          errorText("Cannot reopen working file " + s.file + " (" + ltwErrnoText(err) + ")."));
      return false;
    }
    size_t done = 0;
    int err = 0;
    while (done < s.buf.size()) {
      const ssize_t w = ::write(fd, s.buf.data() + done, s.buf.size() - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        err = errno;
        break;
      }
      done += static_cast<size_t>(w);
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0) return true;
    ltwFailLine(
        errorText("Failed writing working file " + s.file + " (" + ltwErrnoText(err) + ")."));
    return false;
  }

  std::vector<Sample> samples_;
  size_t total_ = 0;
};

// Up to nine digits without a leading zero: a position written as it is read, so the
// common case needs no conversion.
bool isPlainPosition(std::string_view p) {
  if (p.empty() || p.size() > 9 || (p[0] == '0' && p.size() > 1)) return false;
  for (char ch : p)
    if (ch < '0' || ch > '9') return false;
  return true;
}

// Record counts that differ, where a sample whose records stand in separate blocks
// differs from one whose records stand together: that sample is the one to name,
// before the join blames another for the count. False after the error.
template <typename Registered>
bool sameCounts(const std::string& input, const Registered& registered) {
  const std::string* together = nullptr;
  long long count = 0, key = 0;
  for (const auto& [id, e] : registered)
    if (e.resumedAt == 0 && (!together || e.key < key)) {
      together = &id;
      count = e.records;
      key = e.key;
    }
  if (!together) return true;
  const std::string* blamed = nullptr;
  long long resumedAt = 0, records = 0;
  for (const auto& [id, e] : registered)
    if (e.resumedAt != 0 && e.records != count && (!blamed || e.resumedAt < resumedAt)) {
      blamed = &id;
      resumedAt = e.resumedAt;
      records = e.records;
    }
  if (!blamed) return true;
  ltwFailLine(errorText("Sample " + *blamed + " has " + std::to_string(records) +
                        " records where sample " + *together + " has " + std::to_string(count) +
                        ": its records stand in separate blocks of " + input +
                        " (again from line " + std::to_string(resumedAt) + ")."));
  return false;
}

}  // namespace

bool ltwReadIdList(const std::string& path, const std::function<void(std::string_view)>& add) {
  LineReader in(path);
  std::string_view line;
  if (in.next(line)) {  // the header line
    while (in.next(line)) {
      const std::string_view id = firstField(line);
      if (!id.empty()) add(id);
    }
  }
  return !reportReadFailure(in);
}

std::vector<long long> ltwFindLines(const std::string& input, int headerLines,
                                    const LtwColumns& cols, std::string_view sample,
                                    std::string_view marker, size_t limit) {
  std::vector<long long> lines;
  LineReader in(input, 4 << 20);
  std::string_view line, f;
  for (int h = 0; h < headerLines && in.next(line); ++h) {}
  const int M = cols.maxColumn();
  while (lines.size() < limit && in.next(line)) {
    FieldCursor cursor(line);
    std::string_view s, m;
    int got = 0;
    while (got < M && cursor.next(f)) {
      ++got;
      if (got == cols.sample) s = f;
      if (got == cols.marker) m = f;
    }
    if (got == M && s == sample && m == marker) lines.push_back(in.lineNumber());
  }
  return lines;
}

bool ltwParsingPass(const std::string& input, int headerLines, const LtwColumns& cols,
                    const std::string& samplesFile, const std::string& markersFile,
                    LtwWorkspace& ws, std::vector<LtwSample>& order) {
  const bool haveSampleList = !samplesFile.empty();
  const bool haveMarkerList = !markersFile.empty();
  const bool listMode = haveSampleList || haveMarkerList;

  // A list without identifiers (a header alone) means no filter.
  ViewMap<long long> samplePositions;
  if (haveSampleList) {
    printStepLine("Reading sample IDs from file");
    long long number = 0;
    const bool read = ltwReadIdList(samplesFile, [&](std::string_view id) {
      auto it = samplePositions.find(id);
      if (it == samplePositions.end()) samplePositions.emplace(std::string(id), number);
      else it->second = number;  // a repeated identifier keeps its last place
      ++number;
    });
    if (!read) {
      ltwFailLine(errorText("Failed reading sample list " + samplesFile + "."));
      return false;
    }
    printStepDone();
  }
  ViewSet markerSet;
  if (haveMarkerList) {
    printStepLine("Reading marker IDs from file");
    const bool read = ltwReadIdList(markersFile, [&](std::string_view id) {
      if (markerSet.find(id) == markerSet.end()) markerSet.emplace(id);
    });
    if (!read) {
      ltwFailLine(errorText("Failed reading marker list " + markersFile + "."));
      return false;
    }
    printStepDone();
  }
  const bool sampleFilter = !samplePositions.empty();
  const bool markerFilter = !markerSet.empty();
  const char* const fileHeader = listMode ? "MarkerID\tMarkerChr\tMarkerPos\tGenotype" : "";

  printStepLine("Parsing samples (this may take a few hours)");
  LineReader in(input, 4 << 20);
  if (!in.isOpen()) {
    ltwFailLine(openInputError(input));
    return false;
  }
  std::string_view line;
  for (int h = 0; h < headerLines && in.next(line); ++h) {}

  // Which of the six used fields each column number fills.
  const int M = cols.maxColumn();
  const int want[6] = {cols.sample, cols.marker, cols.chr, cols.pos, cols.a1, cols.a2};
  std::string_view field[6];

  struct Entry {
    size_t slot;  // in `buffers`
    long long key;
    long long records = 0;
    long long resumedAt = 0;  // first line where its records start again after others'
  };
  ViewMap<Entry> registered;
  SampleBuffers buffers;
  std::string previous;            // initially empty, which no sample is
  std::string* current = nullptr;  // buffer of the current sample, if it is wanted
  Entry* entry = nullptr;          // and its entry
  SkippedRows skipped;
  skipped.fields = M;

  while (in.next(line)) {
    // Cut at most M fields; lines with fewer are skipped.
    FieldCursor cursor(line);
    int got = 0;
    std::string_view f;
    while (got < M && cursor.next(f)) {
      ++got;
      for (int k = 0; k < 6; ++k)
        if (want[k] == got) field[k] = f;
    }
    if (got < M) {
      if (!line.empty() && line != "\r") ++skipped.tooFew;
      continue;
    }
    const std::string_view s = field[0], m = field[1], c = field[2], p = field[3];
    // An unnamed sample would become an unnamed column or none, shifting the others.
    if (s.empty()) {
      ltwFailLine(
          errorText(linePlace(input, in.lineNumber()) + " has an empty sample identifier."));
      return false;
    }

    if (s != previous) {
      current = nullptr;
      entry = nullptr;
      auto it = registered.find(s);
      if (it != registered.end()) {
        entry = &it->second;
        if (entry->records > 0 && entry->resumedAt == 0) entry->resumedAt = in.lineNumber();
        current = &buffers[it->second.slot].buf;
      } else if (sampleFilter && samplePositions.find(s) == samplePositions.end()) {
        // Not wanted: no file, so its records are dropped until the sample changes.
      } else {
        const long long key = sampleFilter ? samplePositions.find(s)->second
                                           : static_cast<long long>(registered.size());
        std::string name;
        const int fd = ltwCreateNumbered(ltwSafePrefix(s), ws.rng(), name);
        if (fd < 0) {
          const int err = errno;
          if (err == EEXIST)
            ltwFailLine(errorText("No free working file name for sample " + std::string(s) + " (" +
                                  ltwSafePrefix(s) + "100.tmp to " + ltwSafePrefix(s) +
                                  "999.tmp all exist)."));
          else
            ltwFailLine(errorText("Cannot create working file " + name + " for sample " +
                                  std::string(s) + " (" + ltwErrnoText(err) + ")."));
          return false;
        }
        ::close(fd);
        ws.addSampleFile(name);
        const size_t slot = buffers.add(name);
        entry = &registered.emplace(std::string(s), Entry{slot, key}).first->second;
        current = &buffers[slot].buf;
        *current += fileHeader;
      }
      previous.assign(s);
    }
    if (!current) continue;
    if (markerFilter && markerSet.find(m) == markerSet.end()) continue;
    int position;
    const bool plain = isPlainPosition(p);
    if (!plain && !wholeInt(p, position)) {
      ltwFailLine(wholeNumberError(input, in.lineNumber(), cols.pos, p));
      return false;
    }
    std::string& b = *current;
    const size_t before = b.size();
    b += '\n';
    b += m;
    b += '\t';
    b += c;
    b += '\t';
    if (plain) {
      b += p;
    } else {
      appendInt(b, position);
    }
    b += '\t';
    b += field[4];
    b += field[5];
    ++entry->records;
    if (!buffers.added(b.size() - before)) return false;
  }
  if (!buffers.flushAll()) return false;
  if (in.failed()) {
    ltwFailLine(readInputError(input, in.failureReason()));
    return false;
  }
  printStepDone();
  skipped.report(input);
  // Columns are matched to the expression table by position: every listed sample
  // must get its column. (When none has one, the caller reports that no sample was found.)
  if (sampleFilter && !registered.empty() && registered.size() < samplePositions.size()) {
    std::vector<std::pair<long long, std::string_view>> absent;
    for (const auto& [id, position] : samplePositions)
      if (registered.find(id) == registered.end()) absent.emplace_back(position, id);
    std::sort(absent.begin(), absent.end());
    constexpr size_t kNamed = 10;
    std::string names;
    for (size_t i = 0; i < absent.size() && i < kNamed; ++i) {
      if (i) names += ", ";
      names += absent[i].second;
    }
    if (absent.size() > kNamed)
      names += ", and " + std::to_string(absent.size() - kNamed) + " more";
    consoleLine(errorText(std::to_string(absent.size()) +
                          (absent.size() == 1 ? " sample of " : " samples of ") + samplesFile +
                          (absent.size() == 1 ? " is" : " are") + " not in " + input + ": " +
                          names + "."));
    return false;
  }

  if (!sameCounts(input, registered)) return false;

  printStepLine("Cleaning memory");
  std::vector<std::pair<long long, LtwSample>> byKey;
  byKey.reserve(registered.size());
  for (const auto& [id, e] : registered)
    byKey.emplace_back(e.key, LtwSample{id, buffers[e.slot].file});
  std::sort(byKey.begin(), byKey.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  order.clear();
  order.reserve(byKey.size());
  for (auto& [key, sample] : byKey) order.push_back(std::move(sample));
  printStepDone();
  return true;
}

}  // namespace tavix
