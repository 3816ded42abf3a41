/*
 * Draws a Manhattan plot in two passes over the result table. The first pass tallies rows and
 * collects each marker chromosome's span and the smallest p to fix the axes. The second pass bins
 * every valid or zero-p row into pixel columns. Kept points are written as one data group per
 * chromosome, and all other rows as two ink paths split by chromosome parity, so the file grows
 * with the picture rather than with the rows.
 */
#include "plot/manhattan.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plot/columnbins.h"
#include "plot/frame.h"
#include "plot/genome.h"
#include "plot/plotpass.h"
#include "plot/plotsettings.h"
#include "plot/testcount.h"

namespace tavix {

namespace {

const PlotArea kArea{70, 70, 1000, 330};
constexpr int kWidth = 1100, kHeight = 454;  // the whole picture
constexpr double kGap = 4;                   // pixels between chromosomes
// Alternate grey bands are drawn only up to this many chromosomes.
constexpr size_t kBandedChromosomes = 100;   // more (contigs) would only grow the file

std::string chrAttr(const std::string& name) {
  std::string a = "data-chr=\"";
  appendEscaped(a, name);
  return a + "\"";
}

// The rows of a column that ink runs cover, as vertical strokes in pixels.
void appendInkRuns(std::string& d, const ColumnBins& bins, int col, double x, double bottom) {
  // Gaps under 3 rows are closed and the runs per column are capped, which bounds the path length.
  for (const auto& [from, to] : bins.runs(col, 3, kManhattanRuns)) {
    d += 'M';
    appendFixed(d, x, 1);
    d += ' ';
    appendFixed(d, bottom - from, 1);
    d += 'V';
    // Row 0 is the bottom pixel row, so a run from..to spans from bottom - from up to bottom - to
    // - 1, covering its top row as well.
    appendFixed(d, bottom - to - 1, 1);
  }
}

}  // namespace

bool drawManhattan(const ResultTable& table, const PlotSettings& s, RowTally& tally, Svg& svg) {
  svg.setSize(kWidth, kHeight);
  ChromIndex chroms;
  std::vector<ChromSpan> spans;
  double minP = 1;  // one logarithm at the end instead of one per row
  if (!scanPass(table, [&](const ResultRow& r) {
        tally.add(r.kind);
        if (r.kind != PKind::kValid && r.kind != PKind::kZero) return;
        const int id = chroms.intern(r.markerChr);
        if (id >= static_cast<int>(spans.size())) spans.resize(id + 1);
        spans[id].add(r.position);
        // Zero-p rows only widen the spans; they are drawn apart at the top.
        if (r.kind == PKind::kValid && r.p < minP) minP = r.p;
      }))
    return false;
  // With no valid p, minP stays 1 and yMax is 0.
  const double yMax = -std::log10(minP);

  const double cut = cutFor(s, kManhattanCut);
  const int width = static_cast<int>(kArea.width), height = static_cast<int>(kArea.height);
  const GenomeLayout layout(chroms, spans, kArea.left, kArea.width, kGap);
  // yTop is at least 1 and leaves room for the significance line: smallest p 5e-8 and sig 1e-5
  // give niceCeiling(7.3) = 10.
  const double yTop = niceCeiling(std::max({yMax, -std::log10(s.sig), 1.0}));
  auto column = [&](int id, long long pos) {
    return std::clamp(static_cast<int>(layout.pixel(id, pos) - kArea.left), 0, width - 1);
  };
  auto pixelRow = [&](double y) {
    // A height of yTop maps to row height and is clamped onto the top row.
    return std::clamp(static_cast<int>(y / yTop * height), 0, height - 1);
  };

  ColumnBins bins(width, height, kManhattanKeep);
  std::vector<int> columnChr(width, -1);
  std::vector<BinPoint> zeroMark(width);
  std::vector<char> hasZero(width, 0);
  if (!placePass(table, tally.total(), [&](const ResultRow& r) {
        if (r.kind != PKind::kValid && r.kind != PKind::kZero) return;
        // find suffices because the first pass interned the chromosomes of these same rows.
        const int id = chroms.find(r.markerChr);
        const int col = column(id, r.position);
        // The last chromosome to land in a column decides that column's ink parity.
        columnChr[col] = id;
        if (r.kind == PKind::kZero) {
          // Only the first zero-p row of a column becomes a mark, pinned to the top row.
          if (!hasZero[col]) zeroMark[col] = BinPoint{yTop, r.position, id, 0, height - 1};
          hasZero[col] = 1;
          return;
        }
        const double y = -std::log10(r.p);
        const BinPoint p{y, r.position, id, 0, pixelRow(y)};
        // Only rows below the cut compete for kept points; the rest only ink.
        if (r.p < cut) bins.addPoint(col, p);
        else bins.addInk(col, p.row);
      }))
    return false;

  // Bands and chromosome labels; crowded labels are thinned to every k-th.
  std::vector<Tick> xTicks, yTicks;
  // From 40 chromosomes on, labels thin out: 100 chromosomes label every 3rd.
  const size_t every = 1 + layout.order().size() / 40;
  for (size_t k = 0; k < layout.order().size(); ++k) {
    const int id = layout.order()[k];
    // Each band reaches half a gap past both ends of its chromosome.
    const double a = layout.begin(id) - kGap / 2, b = layout.end(id) + kGap / 2;
    if (k % 2 == 1 && layout.order().size() <= kBandedChromosomes)
      svg.rect(a, kArea.top, b - a, kArea.height, "#f0f0f0");
    if (k % every == 0) xTicks.emplace_back((a + b) / 2, chroms.name(id));
  }
  for (double v : niceTicks(0, yTop, 6))
    yTicks.emplace_back(kArea.bottom() - v / yTop * kArea.height, tickLabel(v));
  drawTitle(svg, kArea, s.title.empty() ? "Manhattan plot: " + table.path() : s.title);
  drawAxes(svg, kArea, xTicks, yTicks, "Chromosome", "-log10(p)");

  std::string ink[2];
  std::vector<std::vector<BinPoint>> points(chroms.size()), zeros(chroms.size());
  for (int col = 0; col < width; ++col) {
    if (columnChr[col] < 0) continue;
    const int parity = layout.rank(columnChr[col]) % 2;
    // The x of a column is the centre of its pixel.
    appendInkRuns(ink[parity], bins, col, kArea.left + col + 0.5, kArea.bottom());
    for (const BinPoint& p : bins.points(col)) points[p.chr].push_back(p);
    if (hasZero[col]) zeros[zeroMark[col].chr].push_back(zeroMark[col]);
  }
  for (int parity = 0; parity < 2; ++parity)
    if (!ink[parity].empty())
      svg.body() += "<path class=\"ink i" + std::to_string(parity) + "\" d=\"" + ink[parity] +
                    "\"/>\n";

  // Since yTop is at least -log10(sig), this line never sits above the area.
  const double sigY = kArea.bottom() - -std::log10(s.sig) / yTop * kArea.height;
  std::string sigAttrs = "class=\"sig\" data-p=\"";
  appendFixed(sigAttrs, s.sig, 12);
  svg.line(kArea.left, sigY, kArea.right(), sigY, "none", 1, sigAttrs + "\"");

  for (int id : layout.order()) {
    if (points[id].empty() && zeros[id].empty()) continue;
    DataTransform t;
    // With a zero scale (single positions only), sx 1 and tx = begin - lo still put a chromosome's
    // one position at its origin.
    t.sx = layout.scale() > 0 ? layout.scale() : 1;
    t.tx = layout.begin(id) - t.sx * spans[id].lo;
    t.sy = kArea.height / yTop;
    t.ty = kArea.bottom();
    svg.beginData(t, chrAttr(chroms.name(id)));
    // The dot class follows the same rank parity as the ink paths.
    MarkPath dots("pts", layout.rank(id) % 2 ? "a1" : "a0");
    for (const BinPoint& p : points[id]) dots.dot(static_cast<double>(p.pos), p.y, 0, 4);
    dots.writeTo(svg);
    MarkPath zeroDots("p0");
    for (const BinPoint& p : zeros[id]) zeroDots.dot(static_cast<double>(p.pos), yTop, 0, 4);
    zeroDots.writeTo(svg);
    svg.endGroup();
  }

  drawNote(svg, kArea, 0,
           std::to_string(tally.plotted()) + " rows; points below p = " + thresholdText(cut) +
               ", the rest binned");
  // The second note appears only when some p values are 0.
  if (tally.zero > 0)
    drawNote(svg, kArea, 1,
             "\xE2\x96\xA0 p = 0: " + std::to_string(tally.zero) + " rows (at the top)",
             "class=\"zt\"");
  return true;
}

}  // namespace tavix
