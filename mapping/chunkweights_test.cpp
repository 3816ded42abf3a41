/*
 * Randomized check that the three weight functions agree with the candidate lists the engines
 * test. Each of 150 rounds draws genes, markers, a window and partner lists. The round then
 * compares every gene's cis, htrans and trans counts with cisCandidates and transCandidates.
 */
#include "mapping/chunkweights.h"

#include <gtest/gtest.h>

#include <random>

#include "mapping/cisloop.h"

namespace tavix {
namespace {

// Avoids GCC 12's false -Wrestrict on "literal" + std::to_string.
std::string named(char prefix, int n) {
  std::string s = std::to_string(n);
  s.insert(s.begin(), prefix);
  return s;
}

// Random genes and markers over few chromosomes, with empty and reversed coordinates,
// markers failing the filters and a table out of position order.
void makeData(std::mt19937& rng, std::vector<Gene>& genes, std::vector<Marker2>& markers) {
  // The empty name and "10", which sorts before "2" as text, widen the chromosome cases.
  const char* chrs[] = {"1", "2", "10", ""};
  genes.clear();
  markers.clear();
  const int nGenes = 1 + static_cast<int>(rng() % 40);
  for (int g = 0; g < nGenes; ++g) {
    Gene gene({1, 2, 3}, named('G', g));
    // About one gene in eight keeps no position; starts go down to -20000, so some windows cross
    // zero.
    if (rng() % 8 != 0) {
      const int start = static_cast<int>(rng() % 300000) - 20000;
      gene.setGenePosition(chrs[rng() % 4], start, start + static_cast<int>(rng() % 40000));
    }
    genes.push_back(gene);
  }
  const int nMarkers = static_cast<int>(rng() % 300);
  for (int m = 0; m < nMarkers; ++m) {
    std::vector<short> codes(6);
    for (short& c : codes) c = static_cast<short>(rng() % 4);
    markers.emplace_back(codes, named('m', m), chrs[rng() % 4], static_cast<int>(rng() % 300000),
                         m);
  }
  if (rng() % 2) {  // ascending within chromosome, as ldloci writes
    std::stable_sort(markers.begin(), markers.end(), [](const Marker2& a, const Marker2& b) {
      return a.markerChrRef() != b.markerChrRef()
                 ? a.markerChrRef() < b.markerChrRef()
                 : a.returnMarkerPosition() < b.returnMarkerPosition();
    });
  }
}

TEST(ChunkWeights, CountsEqualTheCandidatesTheEnginesTest) {
  std::mt19937 rng(1414);
  for (int round = 0; round < 150; ++round) {
    std::vector<Gene> genes;
    std::vector<Marker2> markers;
    makeData(rng, genes, markers);
    // Windows from 0 to 59999.
    const int window = static_cast<int>(rng() % 60000);
    const StartMarkerIndex index(markers);
    const std::vector<char> passes = filterMarkers(markers, 0.5f, 0.05f, 100.0f);
    const PassingMarkers passing = passingMarkers(markers, index, passes);
    const std::vector<uint64_t> cis = cisTestCounts(genes, markers, index, passes, window);
    const std::vector<uint64_t> trans = transTestCounts(
        genes, [&](const std::string& c) { return index.chrId(c); }, passing, window);
    std::vector<std::vector<uint32_t>> partners(genes.size());
    for (size_t g = 0; g < genes.size(); ++g) {
      // rng() % 4 is drawn again at each loop test, so the number of partners varies per gene and
      // is not a single uniform draw from 0 to 3.
      for (size_t p = 0; p < rng() % 4; ++p)
        partners[g].push_back(static_cast<uint32_t>(rng() % genes.size()));
    }
    const std::vector<uint64_t> htrans = htransTestCounts(genes, markers, index, passes, window,
                                                          partners);
    std::vector<uint32_t> candidates;
    for (size_t g = 0; g < genes.size(); ++g) {
      cisCandidates(genes[g], markers, index, passes, window, candidates);
      ASSERT_EQ(cis[g], candidates.size()) << "round " << round;
      // htrans must equal the cis count times one plus the number of partners.
      ASSERT_EQ(htrans[g], candidates.size() * (1 + partners[g].size()));
      // transCandidates overwrites candidates, so it runs after the cis checks that read them.
      transCandidates(genes[g], passing, index, window, candidates);
      ASSERT_EQ(trans[g], candidates.size()) << "round " << round << " gene " << g;
    }
  }
}

}  // namespace
}  // namespace tavix
