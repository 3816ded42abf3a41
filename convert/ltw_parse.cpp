#include "convert/ltw_parse.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <unistd.h>

#include "util/console.h"
#include "util/linereader.h"
#include "util/routinefun.h"

int LtwColumns::maxColumn() const { return std::max({sample, marker, chr, pos, a1, a2}); }

namespace {

struct ViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <typename V>
using ViewMap = std::unordered_map<std::string, V, ViewHash, std::equal_to<>>;
using ViewSet = std::unordered_set<std::string, ViewHash, std::equal_to<>>;

// The working file of the current sample: appended through one large buffer.
class SampleSink {
 public:
  ~SampleSink() { closeQuietly(); }

  void attach(int fd, const std::string& name) {
    fd_ = fd;
    name_ = name;
  }
  bool isOpen() const { return fd_ >= 0; }
  std::string& buf() { return buf_; }

  // Writes the buffer out once it is large.
  bool flushIfFull() { return buf_.size() < kFlushSize || flush(); }

  // Flushes and closes; prints the error and returns false on a failed write.
  bool close() {
    if (fd_ < 0) return true;
    bool ok = !failed_ && flush();
    if (::close(fd_) != 0 && ok) {
      ok = false;
      err_ = errno;
    }
    fd_ = -1;
    failed_ = false;
    if (!ok)
      ltwFailLine("ERROR: Failed writing working file " + name_ + " (" + ltwErrnoText(err_) +
                  ").");
    return ok;
  }

 private:
  static constexpr size_t kFlushSize = 1 << 20;

  bool flush() {
    size_t done = 0;
    while (done < buf_.size()) {
      const ssize_t w = ::write(fd_, buf_.data() + done, buf_.size() - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        err_ = errno;
        failed_ = true;
        buf_.clear();
        return false;
      }
      done += static_cast<size_t>(w);
    }
    buf_.clear();
    return true;
  }
  void closeQuietly() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
  int err_ = 0;
  bool failed_ = false;
  std::string name_;
  std::string buf_;
};

std::string_view firstField(std::string_view line) {
  const size_t tab = line.find('\t');
  if (tab != std::string_view::npos) return line.substr(0, tab);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

bool ltwReadIdList(const std::string& path, const std::function<void(std::string_view)>& add) {
  LineReader in(path);
  if (!in.isOpen()) return false;
  std::string_view line;
  if (!in.next(line)) return !in.failed();  // the header line
  while (in.next(line)) {
    const std::string_view id = firstField(line);
    if (!id.empty()) add(id);
  }
  return !in.failed();
}

bool ltwParsingPass(const std::string& input, int headerLines, const LtwColumns& cols,
                    const std::string& samplesFile, const std::string& markersFile,
                    LtwWorkspace& ws, std::vector<LtwSample>& order) {
  const bool haveSampleList = !samplesFile.empty() && fileExists(samplesFile);
  const bool haveMarkerList = !markersFile.empty() && fileExists(markersFile);
  const bool listMode = haveSampleList || haveMarkerList;

  // A list that cannot be read yields no identifiers, hence no filter.
  ViewMap<long long> samplePositions;
  if (haveSampleList) {
    printStepLine("Reading sample IDs from file");
    long long number = 0;
    ltwReadIdList(samplesFile, [&](std::string_view id) {
      auto it = samplePositions.find(id);
      if (it == samplePositions.end()) samplePositions.emplace(std::string(id), number);
      else it->second = number;  // a repeated identifier keeps its last place
      ++number;
    });
    printStepDone();
  }
  ViewSet markerSet;
  if (haveMarkerList) {
    printStepLine("Reading marker IDs from file");
    ltwReadIdList(markersFile, [&](std::string_view id) {
      if (markerSet.find(id) == markerSet.end()) markerSet.emplace(id);
    });
    printStepDone();
  }
  const bool sampleFilter = !samplePositions.empty();
  const bool markerFilter = !markerSet.empty();
  const char* const fileHeader = listMode ? "MarkerID\tMarkerChr\tMarkerPos\tGenotype" : "";

  printStepLine("Parsing samples (this may take a few hours)");
  LineReader in(input, 4 << 20);
  if (!in.isOpen()) {
    ltwFailLine("ERROR: Cannot open input file " + input + " for reading.");
    return false;
  }
  std::string_view line;
  for (int h = 0; h < headerLines && in.next(line); ++h) {
  }

  // Which of the six used fields each column number fills.
  const int M = cols.maxColumn();
  const int want[6] = {cols.sample, cols.marker, cols.chr, cols.pos, cols.a1, cols.a2};
  std::string_view field[6];

  struct Entry {
    std::string file;
    long long key;
  };
  ViewMap<Entry> registered;
  std::string previous;  // initially empty, as is "no sample yet"
  SampleSink sink;

  while (in.next(line)) {
    // Cut at most M fields; lines with fewer are skipped.
    size_t from = 0;
    int got = 0;
    bool lastOfText = false;
    while (got < M) {
      const size_t tab = line.find('\t', from);
      std::string_view f;
      if (tab == std::string_view::npos) {
        f = line.substr(from);
        lastOfText = true;
      } else {
        f = line.substr(from, tab - from);
        from = tab + 1;
      }
      ++got;
      if (lastOfText && got == M && !f.empty() && f.back() == '\r') f.remove_suffix(1);
      for (int k = 0; k < 6; ++k)
        if (want[k] == got) field[k] = f;
      if (lastOfText) break;
    }
    if (got < M) continue;
    const std::string_view s = field[0], m = field[1], c = field[2], p = field[3];

    if (s != previous) {
      if (!sink.close()) return false;
      auto it = registered.find(s);
      if (it != registered.end()) {
        const int fd = ::open(it->second.file.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
          const int err = errno;
          ltwFailLine("ERROR: Cannot reopen working file " + it->second.file + " of sample " +
                      std::string(s) + " (" + ltwErrnoText(err) + ").");
          return false;
        }
        sink.attach(fd, it->second.file);
      } else if (sampleFilter && samplePositions.find(s) == samplePositions.end()) {
        // Not wanted: no file, so its records are dropped until the sample changes.
      } else {
        const long long key = sampleFilter ? samplePositions.find(s)->second
                                           : static_cast<long long>(registered.size());
        std::string name;
        const int fd = ltwCreateNumbered(ltwSafePrefix(s), name);
        if (fd < 0) {
          const int err = errno;
          if (err == EEXIST)
            ltwFailLine("ERROR: No free working file name for sample " + std::string(s) + " (" +
                        ltwSafePrefix(s) + "100.tmp to " + ltwSafePrefix(s) +
                        "999.tmp all exist).");
          else
            ltwFailLine("ERROR: Cannot create working file " + name + " for sample " +
                        std::string(s) + " (" + ltwErrnoText(err) + ").");
          return false;
        }
        ws.addSampleFile(name);
        registered.emplace(std::string(s), Entry{name, key});
        sink.attach(fd, name);
        sink.buf() += fileHeader;
      }
      previous.assign(s);
    }
    if (!sink.isOpen()) continue;
    if (markerFilter && markerSet.find(m) == markerSet.end()) continue;
    std::string& b = sink.buf();
    b += '\n';
    b += m;
    b += '\t';
    b += c;
    b += '\t';
    b += p;
    b += '\t';
    b += field[4];
    b += field[5];
    if (!sink.flushIfFull()) {
      sink.close();
      return false;
    }
  }
  if (!sink.close()) return false;
  if (in.failed()) {
    ltwFailLine("ERROR: Failed reading input file " + input + ".");
    return false;
  }
  printStepDone();

  printStepLine("Cleaning memory");
  std::vector<std::pair<long long, const std::string*>> byKey;
  byKey.reserve(registered.size());
  for (const auto& [id, e] : registered) byKey.emplace_back(e.key, &id);
  std::sort(byKey.begin(), byKey.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  order.clear();
  order.reserve(byKey.size());
  for (const auto& [key, id] : byKey) order.push_back(LtwSample{*id, registered.find(*id)->second.file});
  printStepDone();
  return true;
}
