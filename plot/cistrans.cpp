/*
 * Draws a cis-trans map, with marker position on x against gene position on y, both laid out
 * chromosome by chromosome. Gene spans come from the gene table, and a first pass over the result
 * table tallies rows and widens each chromosome's span with marker positions. A second pass takes
 * the rows below the cut, p = 0 rows included, and keeps only the strongest row in each square
 * cell. The kept cells are drawn in groups by chromosome pair, each under a transform from data
 * units to pixels, followed by notes and console lines with the counts.
 */
#include "plot/cistrans.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "plot/frame.h"
#include "plot/genetable.h"
#include "plot/genome.h"
#include "plot/plotpass.h"
#include "plot/testcount.h"

namespace tavix {

namespace {

// The area is square (540 by 540), so one layout serves both axes.
const PlotArea kArea{80, 70, 540, 540};
constexpr int kWidth = 650, kHeight = 664;  // the whole picture
constexpr double kGap = 3;
constexpr double kGridSpacing = 3;  // closer chromosome edges (small contigs) share one line

struct GenePoint {
  int chr;
  long long pos;  // middle of the gene
};

// The strongest row of one cell.
struct Cell {
  double y = -1;  // -1: empty; p = 0 rows are infinite
  int mchr = 0, gchr = 0;
  long long mpos = 0, gpos = 0;
};

std::string escaped(const std::string& s) {
  std::string out;
  appendEscaped(out, s);
  return out;
}

}  // namespace

bool drawCisTrans(const ResultTable& table, const PlotSettings& s, RowTally& tally, Svg& svg) {
  svg.setSize(kWidth, kHeight);
  std::unordered_map<std::string, GeneLocation> genes;
  if (!readGeneTable(s.gin, genes)) return false;
  ChromIndex chroms;
  std::vector<ChromSpan> spans;
  // spanOf interns a name and grows spans to match, so chromosome ids index spans directly.
  auto spanOf = [&](std::string_view name) -> ChromSpan& {
    const int id = chroms.intern(name);
    if (id >= static_cast<int>(spans.size())) spans.resize(id + 1);
    return spans[id];
  };
  std::unordered_map<std::string, GenePoint> genePoints;
  for (const auto& [id, g] : genes) {
    ChromSpan& sp = spanOf(g.chr);
    sp.add(g.start);
    sp.add(g.end);
    // Integer middle: start 100 and end 201 give 100 + 101 / 2 = 150.
    genePoints[id] = GenePoint{chroms.find(g.chr), g.start + (g.end - g.start) / 2};
  }

  if (!scanPass(table, [&](const ResultRow& r) {
        tally.add(r.kind);
        // Only rows with a p value to plot widen the marker spans.
        if (r.kind == PKind::kValid || r.kind == PKind::kZero) spanOf(r.markerChr).add(r.position);
      }))
    return false;
  // By default the Bonferroni line of the tests behind the table.
  long long tests;
  if (!testsBehind(s, tally.plotted(), table.path(), tests)) return false;
  // A cut above 0 from the settings wins; otherwise the level is divided by the test count, taken
  // as at least 1.
  const double cut = s.cut > 0 ? s.cut : kCisTransLevel / static_cast<double>(std::max(tests, 1LL));

  const GenomeLayout layout(chroms, spans, 0, kArea.width, kGap);
  // Cells are square; a width past the last whole cell is clamped into that cell below.
  const int cells = static_cast<int>(kArea.width) / kCisTransCell;
  std::vector<Cell> grid(static_cast<size_t>(cells) * cells);
  long long below = 0, noGene = 0;
  std::string geneKey;
  if (!placePass(table, tally.total(), [&](const ResultRow& r) {
        // A p = 0 row always passes; a valid row passes only below the cut.
        if (!(r.kind == PKind::kZero || (r.kind == PKind::kValid && r.p < cut))) return;
        ++below;
        // One string is reused for the lookup, since the map's keys are std::string.
        geneKey.assign(r.gene);
        auto g = genePoints.find(geneKey);
        if (g == genePoints.end()) {
          ++noGene;
          return;
        }
        const int mchr = chroms.find(r.markerChr);
        // Pixels are clamped into the grid, so a position at the far edge lands in the last cell.
        const int cx = std::clamp(static_cast<int>(layout.pixel(mchr, r.position)) / kCisTransCell,
                                  0, cells - 1);
        const int cy = std::clamp(
            static_cast<int>(layout.pixel(g->second.chr, g->second.pos)) / kCisTransCell, 0,
            cells - 1);
        Cell& c = grid[static_cast<size_t>(cy) * cells + cx];
        // p = 0 gives an infinite height that beats every finite row; an empty cell's -1 lies
        // below any height from p at most 1.
        const double y = r.kind == PKind::kZero ? INFINITY : -std::log10(r.p);
        // The strict comparison keeps the first of two equal rows.
        if (y > c.y) c = Cell{y, mchr, g->second.chr, r.position, g->second.pos};
      }))
    return false;

  // Chromosome grid and labels on both axes.
  std::vector<Tick> xTicks, yTicks;
  // Keeps the labels to about 30 per axis: 61 chromosomes give every = 3.
  const size_t every = 1 + layout.order().size() / 30;
  double lastEdge = 0;
  for (size_t k = 0; k < layout.order().size(); ++k) {
    const int id = layout.order()[k];
    const double a = layout.begin(id), b = layout.end(id);
    // A boundary closer than kGridSpacing to the last drawn one is skipped, so small contigs share
    // a line; each line sits in the middle of the gap.
    if (k > 0 && a - kGap / 2 - lastEdge >= kGridSpacing) {
      const double edge = a - kGap / 2;
      lastEdge = edge;
      svg.line(kArea.left + edge, kArea.top, kArea.left + edge, kArea.bottom(), "#dddddd");
      // The y axis runs up from the bottom, so the same offset is subtracted from it.
      svg.line(kArea.left, kArea.bottom() - edge, kArea.right(), kArea.bottom() - edge, "#dddddd");
    }
    if (k % every == 0) {
      xTicks.emplace_back(kArea.left + (a + b) / 2, chroms.name(id));
      yTicks.emplace_back(kArea.bottom() - (a + b) / 2, chroms.name(id));
    }
  }
  drawTitle(svg, kArea, s.title.empty() ? "Cis-trans map: " + table.path() : s.title);
  drawAxes(svg, kArea, xTicks, yTicks, "Marker position (chromosome)",
           "Gene position (chromosome)");

  // One group per pair of chromosomes, in display order of marker, then gene.
  std::map<std::pair<int, int>, std::pair<MarkPath, MarkPath>> groups;
  for (const Cell& c : grid) {
    if (c.y < 0) continue;
    // Keys are display ranks, so the map orders groups by marker chromosome, then gene chromosome.
    auto key = std::make_pair(layout.rank(c.mchr), layout.rank(c.gchr));
    auto it = groups.find(key);
    if (it == groups.end())
      it = groups.emplace(key, std::make_pair(MarkPath("pts", "a0"), MarkPath("p0"))).first;
    // p = 0 cells go to their own path so they draw with a different mark.
    MarkPath& path = std::isinf(c.y) ? it->second.second : it->second.first;
    // Points are written in data units; the group's transform maps them to pixels.
    path.dot(static_cast<double>(c.mpos), static_cast<double>(c.gpos), 0, 0);
  }
  for (auto& [key, paths] : groups) {
    const int mchr = layout.order()[key.first], gchr = layout.order()[key.second];
    DataTransform t;
    // A zero scale falls back to 1 so the transform stays finite.
    t.sx = t.sy = layout.scale() > 0 ? layout.scale() : 1;
    t.tx = kArea.left + layout.begin(mchr) - t.sx * spans[mchr].lo;
    // ty flips y, so gene positions grow upward from the bottom of the area.
    t.ty = kArea.bottom() - (layout.begin(gchr) - t.sy * spans[gchr].lo);
    svg.beginData(t, "data-mchr=\"" + escaped(chroms.name(mchr)) + "\" data-gchr=\"" +
                         escaped(chroms.name(gchr)) + "\"");
    paths.first.writeTo(svg);
    paths.second.writeTo(svg);
    svg.endGroup();
  }

  std::string cutText = "p < " + thresholdText(cut);
  // The Bonferroni explanation appears only when the default cut was used.
  if (!(s.cut > 0))
    cutText += " (Bonferroni: " + thresholdText(kCisTransLevel) + " / " + std::to_string(tests) +
               " tests)";
  drawNote(svg, kArea, 0,
           std::to_string(below) + " rows with " + cutText + "; one point per " +
               std::to_string(kCisTransCell) + " px cell");
  // The rows without gene coordinates were counted in below but not drawn.
  if (noGene > 0)
    drawNote(svg, kArea, 1, std::to_string(noGene) + " of them without gene coordinates");
  if (tally.zero > 0)
    drawNote(svg, kArea, 2, "\xE2\x96\xA0 p = 0: " + std::to_string(tally.zero) + " rows",
             "class=\"zt\"");
  consoleLine("Rows with " + cutText + ": " + std::to_string(below));
  if (noGene > 0)
    consoleLine("Rows below the cut whose gene has no coordinates in " + s.gin +
                " (not drawn): " + std::to_string(noGene));
  return true;
}

}  // namespace tavix
