// Binary located marker table. The first byte picks the case:
//   0  the rest is a file, read by every reader; when one reader takes it, the others give
//      the same markers
//   1  the rest is a text table; when it reads, its binary form reads back the same
//   2  as 0, with the checksums of the header, blocks, index and end record mended first,
//      so that the fields behind them are reached
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzzutil.h"
#include "model/mapinput.h"
#include "model/markerfile.h"
#include "model/markerfilewriter.h"
#include "util/compressed.h"
#include "util/hash64.h"
#include "util/outfile.h"

namespace {

using tavix::Marker2;

bool same(const std::vector<Marker2>& a, const std::vector<Marker2>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].markerIDRef() != b[i].markerIDRef() || a[i].markerChrRef() != b[i].markerChrRef() ||
        a[i].returnMarkerPosition() != b[i].returnMarkerPosition() ||
        a[i].returnMarkerLocus() != b[i].returnMarkerLocus() ||
        a[i].returnGenotypes() != b[i].returnGenotypes())
      return false;
  return true;
}

// Rewrites every checksum the bytes hold where the layout puts it, as far as the lengths
// and offsets in the file allow.
void mendChecksums(std::string& f) {
  using tavix::Hash64;
  auto hashAt = [&](size_t from, size_t size) {
    Hash64 h;
    h.update(f.data() + from, size);
    return h.digest();
  };
  auto put = [&](size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) f[at + i] = static_cast<char>(v >> (8 * i));
  };
  auto get = [&](size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(f[at + i]);
    return v;
  };
  if (f.size() < 24) return;
  const uint64_t headerEnd = 24 + get(20, 4);
  if (headerEnd + 8 <= f.size()) put(headerEnd, hashAt(0, headerEnd));
  if (f.size() < headerEnd + 8 + 32) return;
  const size_t tail = f.size() - 32;
  put(tail + 16, hashAt(tail, 16));
  const uint64_t index = get(tail, 8);
  if (index < headerEnd + 8 || index > tail - 12) return;  // index + 12 could wrap
  size_t at = index;
  const uint64_t blocks = get(at, 4);
  at += 4;
  for (uint64_t b = 0; b < blocks && at + 4 <= tail - 8; ++b) {
    at += 4 + get(at, 4);
    if (at + 44 > tail - 8) break;
    const uint64_t offset = get(at + 12, 8), size = get(at + 20, 8);
    if (offset <= tail && size <= tail - offset) put(at + 36, hashAt(offset, size));
    at += 44;
  }
  put(tail - 8, hashAt(index, tail - 8 - index));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavix;
  fuzzSetUp();
  if (size == 0) return 0;
  std::string mended;
  std::string_view rest = fuzzText(data + 1, size - 1);
  if (data[0] == 2) {
    mended.assign(rest);
    mendChecksums(mended);
    rest = mended;
  }
  fuzzWriteFile("in.lmar", rest);
  std::vector<Marker2> markers, each, threaded;
  if (data[0] == 0 || data[0] == 2) {
    std::vector<std::string> samples;
    readLocatedMarkerSamples("in.lmar", samples);
    const bool read = readLocatedMarkers("in.lmar", markers);
    const bool walked = forEachLocatedMarker("in.lmar", [&](Marker2&& m) {
      each.push_back(std::move(m));
      return true;
    });
    if (read != walked) fuzzFail("the readers disagree on whether the table reads");
    if (read && (!readLocatedMarkers("in.lmar", threaded, 3) || !same(markers, each) ||
                 !same(markers, threaded)))
      fuzzFail("the readers give different markers");
    return 0;
  }
  // The header line is taken from the text as it stands.
  if (detectCompression(rest) != Compression::kNone || hasMarkerFileMagic(rest)) return 0;
  std::vector<std::string> samples;
  if (!readLocatedMarkers("in.lmar", markers) || !readLocatedMarkerSamples("in.lmar", samples))
    return 0;
  for (const Marker2& m : markers)
    if (m.returnGenotypes().size() != samples.size()) return 0;  // the converter refuses it
  const std::string header(rest.substr(0, rest.find('\n')));
  {
    OutFile out;
    if (!out.open("bin.lmar")) fuzzFail("cannot write");
    MarkerFileWriter w;
    w.begin(out, header, samples.size());
    for (const Marker2& m : markers)
      w.add(m.markerIDRef(), m.markerChrRef(), m.returnMarkerPosition(), m.returnMarkerLocus(),
            PackedCodes(m.returnGenotypes()));
    w.finish();
    if (!out.close()) fuzzFail("cannot write");
  }
  std::vector<Marker2> back;
  if (!readLocatedMarkers("bin.lmar", back) || !same(markers, back))
    fuzzFail("the binary table does not read back as the text one");
  std::vector<std::string> backSamples;
  if (!readLocatedMarkerSamples("bin.lmar", backSamples) || backSamples != samples)
    fuzzFail("the binary table names other samples");
  return 0;
}
