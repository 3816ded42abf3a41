/*
 * Checks cisAnalyze against a reference loop that finds the start with the plain search and runs
 * the plain kruskalwallis test on every pair. Each of 24 rounds draws sorted or shuffled data, a
 * window and filter thresholds. The result file and the captured console output must match the
 * reference byte for byte.
 */
#include "mapping/cisloop.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "mapping/markerindex_plain.h"
#include "stats/kwfun.h"

namespace tavix {

namespace {

std::string name(char prefix, int i) {
  std::string s(1, prefix);
  s += std::to_string(i);
  return s;
}

// Random genes and markers on a few chromosomes, sorted or shuffled, with ties,
// missing codes, failing markers and genes without usable coordinates.
MappingData randomData(std::mt19937& rng, bool sorted) {
  MappingData d;
  const int samples = 3 + static_cast<int>(rng() % 30);
  const char* chrs[] = {"1", "2", "X"};
  // 40 markers per chromosome; id runs across all three, so marker names are unique.
  for (int c = 0, id = 0; c < 3; ++c) {
    int pos = static_cast<int>(rng() % 1000);
    for (int k = 0; k < 40; ++k, ++id) {
      // Steps of 0 to 2999 give some markers equal positions.
      pos += static_cast<int>(rng() % 3000);
      std::vector<short> codes(samples);
      const int classes = 1 + static_cast<int>(rng() % 3);
      // About one draw in 15 is code 0; the others fall in 1 to classes, so a marker can carry a
      // single class.
      for (auto& g : codes) g = static_cast<short>(rng() % 15 == 0 ? 0 : 1 + rng() % classes);
      // Unsorted rounds draw positions freely and then shuffle the table, so the scan's early stop
      // meets markers out of order.
      const int p = sorted ? pos : static_cast<int>(rng() % 120000);
      d.markers.emplace_back(std::move(codes), name('m', id), chrs[c], p, id);
    }
  }
  if (!sorted) std::shuffle(d.markers.begin(), d.markers.end(), rng);
  for (int k = 0; k < 30; ++k) {
    std::vector<double> v(samples);
    const int levels = 2 + static_cast<int>(rng() % 8);
    // Half steps over a few levels give tied expression values.
    for (auto& x : v) x = static_cast<double>(rng() % levels) * 0.5;
    d.genes.emplace_back(std::move(v), name('g', k));
    const int start = static_cast<int>(rng() % 120000) - 1000;
    const int end = start + static_cast<int>(rng() % 20000) - 2000;  // sometimes reversed
    // Genes 3, 10, 17 and 24 get no position.
    if (k % 7 != 3) d.genes.back().setGenePosition(chrs[rng() % 3], start, end);
  }
  return d;
}

// The reference loop: a scan from the first marker for every gene, the plain test.
std::string referenceRows(const MappingData& d, int window, float crmin, float mafmin,
                          float hwchi2max) {
  std::string out;
  for (const Gene& g : d.genes) {
    const CisWindow w = cisWindow(g, window);
    for (size_t i = findStartMarkerPlain(d.markers, g.geneChrRef(), w.lo); i < d.markers.size();
         ++i) {
      const Marker2& m = d.markers[i];
      // Compares chromosome text directly, where the engine compares the index's chromosome ids.
      if (m.returnMarkerPosition() > w.hi || m.markerChrRef() != g.geneChrRef()) break;
      if (!markerPasses(m, crmin, mafmin, hwchi2max)) continue;
      appendResultRow(out, g, m, kruskalwallis(g.returnGeneExp(), m.returnGenotypes()));
    }
  }
  return out;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(CisLoop, SameRowsAsReferenceLoop) {
  std::mt19937 rng(4242);
  const std::string path = ::testing::TempDir() + "cisloop.res";
  long long total = 0;
  for (int round = 0; round < 24; ++round) {
    // Rounds 0, 3, 6 and so on use shuffled markers.
    const MappingData d = randomData(rng, round % 3 != 0);
    const int window = static_cast<int>(rng() % 8000);
    const float crmin = round % 2 ? 0.9f : 0.0f, mafmin = 0.1f,
                hwchi2max = round % 4 ? 6.635f : 50.0f;
    // Stdout is captured for both loops, so any messages must match too.
    testing::internal::CaptureStdout();
    const std::string want = referenceRows(d, window, crmin, mafmin, hwchi2max);
    const std::string wantText = testing::internal::GetCapturedStdout();

    const StartMarkerIndex index(d.markers);
    OutFile out;
    ASSERT_TRUE(out.open(path));
    testing::internal::CaptureStdout();
    // The bar is null, so no progress output enters the compared text.
    total += cisAnalyze(d, index, filterMarkers(d.markers, crmin, mafmin, hwchi2max), window, out,
                        nullptr);
    const std::string gotText = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(out.close());
    ASSERT_EQ(slurp(path), want) << "round " << round;
    ASSERT_EQ(gotText, wantText) << "round " << round;
  }
  // A minimum total number of rows, so rounds that test almost nothing cannot make the check pass
  // trivially.
  EXPECT_GT(total, 500);
  std::remove(path.c_str());
}

}  // namespace tavix
