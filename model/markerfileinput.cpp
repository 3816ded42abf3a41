#include "model/markerfileinput.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "model/markerfile.h"
#include "model/markerfilereader.h"
#include "model/tableheader.h"
#include "util/compressed.h"
#include "util/console.h"
#include "util/error.h"
#include "util/hugepages.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/orderedwriter.h"

namespace tavix {

namespace {

// Runs body, printing an Error as the readers do.
template <class Body>
bool reported(Body body) {
  try {
    return body();
  } catch (const Error& e) {
    consoleBreakLine(e.text());
    return false;
  }
}

// One block's records, read and checked on a worker; id views buffer.
struct BlockMarkers {
  std::string buffer;
  std::vector<MarkerRecord> records;
};

}  // namespace

bool refusedCompressedBinary(const std::string& path) {
  char head[4] = {};
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    const size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (detectCompression(std::string_view(head, got)) != Compression::kGzip) return false;
  } else {
    return false;
  }
  LineReader in(path);
  std::string_view line;
  // The magic ends in a line feed: the first line is the rest of it.
  const std::string_view firstLine(kMarkerFileMagic, sizeof kMarkerFileMagic - 1);
  if (!in.next(line) || line != firstLine) return false;
  consoleBreakLine(readInputError(path, "a compressed binary table; decompress it first"));
  return true;
}

bool readBinaryMarkerSamples(const std::string& path, std::vector<std::string>& samples) {
  return reported([&] {
    const MarkerFile f(path);
    headerSamples(f.headerLine(), 4, samples);
    return true;
  });
}

bool readBinaryMarkers(const std::string& path, std::vector<Marker2>& markers, int threads,
                       const MarkerKeep* keep) {
  return reported([&] {
    const MarkerFile f(path);
    std::vector<size_t> wanted;
    size_t count = 0;
    for (size_t b = 0; b < f.blocks().size(); ++b) {
      const MarkerFile::Block& k = f.blocks()[b];
      if (keep && !keep->mayKeep(k.chr, k.minPos, k.maxPos)) continue;
      wanted.push_back(b);
      count += k.count;
    }
    // A whole table's codes go into one arena, each block at its first marker's place;
    // with a keep each block makes its own, of the markers kept.
    std::optional<PackedArena> arena;
    const size_t packedSize = (f.samples() + 3) / 4;
    if (!keep) {
      const size_t before = markers.size();
      markers.reserve(before + count);
      adviseHugePages(markers.data() + before, count * sizeof(Marker2));
      if (count && packedSize) arena.emplace(count * packedSize);
    }
    auto offset = [&](size_t b) {
      return arena ? (f.blocks()[b].first - f.blocks()[wanted[0]].first) * packedSize : 0;
    };
    const PackedArena* into = arena ? &*arena : nullptr;
    const MarkerKeep::Row* want = keep ? &keep->row() : nullptr;
    // Built in place: a moved marker record costs a pass over the new memory.
    auto place = [&](MarkerRecord& m) {
      markers.emplace_back(std::move(m.codes), m.counts, m.id, m.chr, m.position, m.locus);
    };
    if (threads <= 1 || wanted.size() <= 1) {
      std::string buffer;
      for (size_t b : wanted)
        f.readBlock(
            b, buffer,
            [&](MarkerRecord& m) {
              place(m);
              return true;
            },
            want, into, offset(b));
      return true;
    }
    const size_t window = 4 * static_cast<size_t>(std::max(threads, 1));
    runOrdered<BlockMarkers>(
        wanted.size(), threads, window,
        [&](size_t i, BlockMarkers& r) {
          r.records.clear();
          f.readBlock(
              wanted[i], r.buffer,
              [&](MarkerRecord& m) {
                r.records.push_back(std::move(m));
                return true;
              },
              want, into, offset(wanted[i]));
        },
        [&](size_t, BlockMarkers& r) {
          for (MarkerRecord& m : r.records) place(m);
        });
    return true;
  });
}

bool forEachBinaryMarker(const std::string& path, const std::function<bool(Marker2&&)>& fn) {
  bool inCaller = false;  // an Error of fn goes on to the caller's boundary as it is
  try {
    const MarkerFile f(path);
    std::string buffer;
    for (size_t b = 0; b < f.blocks().size(); ++b) {
      const bool go = f.readBlock(b, buffer, [&](MarkerRecord& m) {
        inCaller = true;
        const bool more = fn(
            Marker2(std::move(m.codes), m.counts, m.id, m.chr, m.position, m.locus));
        inCaller = false;
        return more;
      });
      if (!go) return false;
    }
    return true;
  } catch (const Error& e) {
    if (inCaller) throw;
    consoleBreakLine(e.text());
    return false;
  }
}

}  // namespace tavix
