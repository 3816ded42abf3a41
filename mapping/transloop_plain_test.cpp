// The trans engines, run on random files, against the plain reference loops.
#include "mapping/transloop_plain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "mapping/htranseqtl.h"
#include "mapping/transeqtl.h"
#include "util/testutil.h"

namespace tavix {

namespace {

// Markers draw from all four names; genes use pick % 3 and so only ever take the first three.
const char* const kChrs[] = {"1", "2", "10", ""};

// A random data set, kept in memory as the reference sees it and written as the
// engines read it.
struct DataSet {
  // Every expression line is kept, repeated identifiers included, so the reference sees each line
  // the way the file lists it.
  std::vector<std::pair<std::string, std::vector<double>>> expressionLines;  // file order
  std::vector<Marker2> markers;
  std::string expression, coordinates, located, network;
  std::vector<Gene> genes;      // the vector the trans engine builds
  Transcriptome transcriptome;  // the map the hypothesis-driven engine builds
  InteractionNetwork interactions;
};

// Seventeen significant digits are enough for any double to read back to the same value, so the
// engines and the reference test identical numbers.
std::string num(double v) {
  std::ostringstream s;
  s.precision(17);
  s << v;
  return s.str();
}

DataSet makeDataSet(std::mt19937& rng, int samples, bool sortedMarkers) {
  DataSet d;
  // The position range includes negative values, so gene starts and marker positions can be below
  // zero.
  std::uniform_int_distribution<int> pos(-60000, 400000), pick(0, 3), coin(0, 9);
  const int nGenes = 12 + static_cast<int>(rng() % 20);
  d.expression = "Gene";
  for (int s = 0; s < samples; ++s) d.expression += "\ts" + std::to_string(s);
  for (int g = 0; g < nGenes; ++g) {
    // Repeated identifiers ("G3" twice) exercise the later line winning.
    const std::string id = "G" + std::to_string(rng() % (nGenes - 2) + 1);
    std::vector<double> v;
    const int levels = 2 + static_cast<int>(rng() % 8);
    for (int s = 0; s < samples; ++s)
      v.push_back(coin(rng) == 0 ? 7.0 : static_cast<double>(rng() % levels) / 4 - 0.5);
    d.expression += "\n" + id;
    for (double x : v) d.expression += "\t" + num(x);
    d.expressionLines.emplace_back(id, v);
  }
  d.coordinates = "Gene\tChr\tStart\tEnd";
  std::map<std::string, std::tuple<std::string, int, int>> coords;
  for (const auto& line : d.expressionLines) {
    const int kind = coin(rng);
    if (kind == 0) continue;  // no coordinates
    const std::string chr = kChrs[pick(rng) % 3];
    int start = pos(rng), end = start + static_cast<int>(rng() % 30000);
    if (kind == 1) std::swap(start, end);  // reversed: kept without usable coordinates
    d.coordinates += "\n" + line.first + "\t" + chr + "\t" + std::to_string(start) + "\t" +
                     std::to_string(end);
    coords[line.first] = {chr, start, end};
  }
  for (const auto& [id, v] : d.expressionLines) {
    Gene g(v, id);
    if (auto it = coords.find(id); it != coords.end())
      g.setGenePosition(std::get<0>(it->second), std::get<1>(it->second), std::get<2>(it->second));
    d.genes.push_back(g);
    d.transcriptome.setGeneParameters(v, id);
  }
  for (const auto& [id, c] : coords) {
    if (d.transcriptome.returnTranscriptomeMap().count(id))
      d.transcriptome.setGenePosition(id, std::get<0>(c), std::get<1>(c), std::get<2>(c));
  }

  // Between 60 and 259 markers.
  const int nMarkers = 60 + static_cast<int>(rng() % 200);
  std::vector<std::tuple<std::string, int>> places;
  for (int m = 0; m < nMarkers; ++m) places.emplace_back(kChrs[pick(rng)], pos(rng));
  // Tuples sort by chromosome name as a string and then by position, which keeps each chromosome's
  // markers contiguous; one round in three leaves them unsorted.
  if (sortedMarkers) std::sort(places.begin(), places.end());
  d.located = "Marker\tChr\tPosition\tLocus";
  for (int s = 0; s < samples; ++s) d.located += "\ts" + std::to_string(s);
  for (int m = 0; m < nMarkers; ++m) {
    const int style = coin(rng);
    std::vector<short> codes;
    for (int s = 0; s < samples; ++s) {
      short c = static_cast<short>(1 + rng() % 3);
      if (style == 0) c = 2;                                 // monomorphic
      if (style == 1 && rng() % 4 == 0) c = 0;               // missing-heavy
      if (style == 2 && c == 3) c = static_cast<short>(-1);  // a negative code
      codes.push_back(c);
    }
    const std::string id = "rs" + std::to_string(m);
    const auto& [chr, p] = places[m];
    // m / 3 makes three consecutive markers share one locus number.
    d.located += "\n" + id + "\t" + chr + "\t" + std::to_string(p) + "\t" + std::to_string(m / 3);
    for (short c : codes) d.located += "\t" + std::to_string(c);
    d.markers.emplace_back(codes, id, chr, p, m / 3);
  }

  d.network = "IGene\tOGene";
  // 2 * nGenes edges with names up to G(nGenes + 1), some of which match no gene. About one in ten
  // has an empty second name and one in ten has an extra field. Each line goes both to the file
  // and to addLine, so both sides parse the same text.
  for (int e = 0; e < nGenes * 2; ++e) {
    const std::string a = "G" + std::to_string(rng() % (nGenes + 2));
    const std::string b = coin(rng) == 0 ? "" : "G" + std::to_string(rng() % (nGenes + 2));
    const std::string line = coin(rng) == 0 ? a + "\t" + b + "\tx" : a + "\t" + b;
    d.network += "\n" + line;
    d.interactions.addLine(line);
  }
  return d;
}

size_t countFailures(const std::string& console) {
  size_t n = 0;
  // The search resumes one character after each hit, so every occurrence is counted.
  for (size_t at = console.find("Function error"); at != std::string::npos;
       at = console.find("Function error", at + 1)) {
    ++n;
  }
  return n;
}

struct Settings {
  int window;
  float crmin, mafmin, hwchi2max;
};

}  // namespace

using TransEngines = ScratchDir;

TEST_F(TransEngines, MatchPlainReferenceOnRandomData) {
  std::mt19937 rng(4242);
  const std::string exp = path("d.exp"), gen = path("d.gen"), lmar = path("d.lmar"),
                    gra = path("d.gra"), res = path("d.res");
  // The settings cover a window of 0, one of INT_MAX and a chi-square bound of 1e30 that lets
  // through any chi-square up to that value.
  const Settings settings[] = {{50000, 0.95f, 0.05f, 6.635f},
                               {0, 0.7f, 0.1f, 10.0f},
                               {INT_MAX, 0.5f, 0.0f, 1e30f},
                               {120000, 0.0f, 0.2f, 3.0f}};
  size_t transRows = 0, hRows = 0, failures = 0;
  // Over 24 rounds each setting runs six times, with 5 to 15 samples.
  for (int round = 0; round < 24; ++round) {
    const Settings& s = settings[round % 4];
    const DataSet d = makeDataSet(rng, 5 + round % 11, round % 3 != 0);
    write("d.exp", d.expression);
    write("d.gen", d.coordinates);
    write("d.lmar", d.located);
    write("d.gra", d.network);

    // Clearing before each run makes each capture hold only that run's messages.
    clearConsole();
    const std::string wantRows = transRowsPlain(d.genes, d.markers, s.window, s.crmin, s.mafmin,
                                                s.hwchi2max);
    const std::string wantConsole = console();
    clearConsole();
    EXPECT_EQ(transeqtlProcess(lmar, exp, gen, res, s.window, s.crmin, s.mafmin, s.hwchi2max), 0);
    const std::string gotConsole = console();
    // The reference rows each begin with a newline, so the bare header joined to them forms the
    // whole expected file.
    EXPECT_EQ(read("d.res"), "Gene\tGChr\tMarker\tMChr\tPosition\tLocus\tPval" + wantRows)
        << "round " << round;
    // Only the number of failure messages is compared, not their text.
    EXPECT_EQ(countFailures(gotConsole), countFailures(wantConsole)) << "round " << round;

    clearConsole();
    const std::string wantH = htransRowsPlain(d.transcriptome, d.interactions, d.markers, s.window,
                                              s.crmin, s.mafmin, s.hwchi2max);
    const std::string wantHConsole = console();
    clearConsole();
    EXPECT_EQ(transeqtlProcessH(lmar, exp, gen, res, s.window, s.crmin, s.mafmin, s.hwchi2max, gra),
              0);
    const std::string gotHConsole = console();
    EXPECT_EQ(read("d.res"),
              "IGene\tIGChr\tOGene\tOGChr\tMarker\tMChr\tPosition\tLocus\tOPval\tIPval" + wantH)
        << "round " << round;
    EXPECT_EQ(countFailures(gotHConsole), countFailures(wantHConsole)) << "round " << round;
    // Each row begins with exactly one newline, so counting newlines counts rows.
    transRows += std::count(wantRows.begin(), wantRows.end(), '\n');
    hRows += std::count(wantH.begin(), wantH.end(), '\n');
    failures += countFailures(wantConsole) + countFailures(wantHConsole);
  }
  // The draws must reach every path: many rows of both tables and failed tests.
  EXPECT_GT(transRows, 10000u);
  EXPECT_GT(hRows, 200u);
  EXPECT_GT(failures, 20u);
}

}  // namespace tavix
