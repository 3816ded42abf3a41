#include "plot/regionplot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "plot/columnbins.h"
#include "plot/frame.h"
#include "plot/genetable.h"
#include "plot/genome.h"
#include "plot/palette.h"
#include "plot/plotpass.h"

namespace {

const PlotArea kArea{70, 70, 720, 330};
constexpr int kWidth = 820, kHeight = 454;  // the whole picture
constexpr double kGeneTrack = 0.1;          // share of the height below 0 kept for the gene

}  // namespace

bool drawRegion(const ResultTable& table, const PlotSettings& s, RowTally& tally, Svg& svg) {
  svg.setSize(kWidth, kHeight);
  GeneLocation gene;
  bool haveGene = false;
  if (!s.gin.empty()) {
    std::unordered_map<std::string, GeneLocation> genes;
    if (!readGeneTable(s.gin, genes, s.gene)) return false;
    auto it = genes.find(s.gene);
    if (it == genes.end()) {
      consoleLine("ERROR: Gene " + s.gene + " has no usable coordinates in " + s.gin + ".");
      return false;
    }
    gene = it->second;
    haveGene = true;
  }

  // Pass one: the gene's rows, its chromosome and the extent of its markers there.
  ChromIndex chroms;
  std::vector<ChromSpan> spans;
  std::string chr = haveGene ? gene.chr : std::string();
  long long geneRows = 0, allRows = 0;
  std::vector<double> yMax;  // by chromosome
  if (!scanPass(table, [&](const ResultRow& r) {
        ++allRows;
        if (r.gene != s.gene) return;
        ++geneRows;
        if (chr.empty()) chr = r.geneChr.empty() ? r.markerChr : r.geneChr;
        if (r.kind != PKind::kValid && r.kind != PKind::kZero) return;
        const int id = chroms.intern(r.markerChr);
        if (id >= static_cast<int>(spans.size())) {
          spans.resize(id + 1);
          yMax.resize(id + 1, 0);
        }
        forEachPosition(r.positions, [&](long long p) { spans[id].add(p); });
        if (r.kind == PKind::kValid) yMax[id] = std::max(yMax[id], -std::log10(r.p));
      }))
    return false;
  if (geneRows == 0) {
    consoleLine("ERROR: Gene " + s.gene + " has no rows in " + table.path() + ".");
    return false;
  }
  const int chrId = chroms.find(chr);
  ChromSpan span = chrId >= 0 ? spans[chrId] : ChromSpan();
  if (haveGene) {
    span.add(gene.start);
    span.add(gene.end);
  }
  if (!span.seen()) span.add(0);
  const double pad = std::max(1000.0, 0.03 * static_cast<double>(span.hi - span.lo));
  const double lo = std::max(0.0, span.lo - pad), hi = span.hi + pad;

  const int width = static_cast<int>(kArea.width);
  const int height = static_cast<int>(kArea.height * (1 - kGeneTrack));
  const double yTop =
      niceCeiling(std::max({chrId >= 0 ? yMax[chrId] : 0.0, -std::log10(s.sig), 1.0}));
  DataTransform t;
  t.sx = kArea.width / (hi - lo);
  t.tx = kArea.left - t.sx * lo;
  t.sy = height / yTop;
  t.ty = kArea.top + height;

  // Pass two: the gene's rows on its chromosome, strongest few per pixel column.
  ColumnBins bins(width, height, kRegionKeep);
  std::vector<BinPoint> zeroMark(width);
  std::vector<char> hasZero(width, 0);
  long long elsewhere = 0;
  if (!placePass(table, allRows, [&](const ResultRow& r) {
        if (r.gene != s.gene) return;
        const bool drawable = r.kind == PKind::kValid || r.kind == PKind::kZero;
        if (drawable && r.markerChr != chr) {
          ++elsewhere;
          return;
        }
        tally.add(r.kind);
        if (!drawable) return;
        const double y = r.kind == PKind::kZero ? yTop : -std::log10(r.p);
        const int row = std::clamp(static_cast<int>(y / yTop * height), 0, height - 1);
        forEachPosition(r.positions, [&](long long p) {
          const int col = std::clamp(static_cast<int>(t.px(p) - kArea.left), 0, width - 1);
          const BinPoint point{y, p, 0, r.locus, row};
          if (r.kind == PKind::kValid) {
            bins.addPoint(col, point);
          } else if (!hasZero[col]) {
            hasZero[col] = 1;
            zeroMark[col] = point;
          }
        });
      }))
    return false;

  std::vector<Tick> xTicks, yTicks;
  for (double v : niceTicks(lo / 1e6, hi / 1e6, 6))
    xTicks.emplace_back(t.px(v * 1e6), tickLabel(v));
  for (double v : niceTicks(0, yTop, 6)) yTicks.emplace_back(t.py(v), tickLabel(v));
  drawTitle(svg, kArea, s.title.empty() ? "Region of " + s.gene + ": " + table.path() : s.title);
  drawAxes(svg, kArea, xTicks, yTicks, "Position on chromosome " + chr + " (Mb)", "-log10(p)");

  // Loci coloured in order of their first marker along the chromosome.
  std::map<int, std::vector<BinPoint>> byLocus;
  std::string ink;
  for (int col = 0; col < width; ++col) {
    for (const BinPoint& p : bins.points(col)) byLocus[p.tag].push_back(p);
    for (const auto& [from, to] : bins.runs(col, 3, kRegionKeep)) {
      ink += 'M';
      appendFixed(ink, kArea.left + col + 0.5, 1);
      ink += ' ';
      appendFixed(ink, t.ty - from, 1);
      ink += 'V';
      appendFixed(ink, t.ty - to - 1, 1);
    }
  }
  std::vector<std::pair<long long, int>> order;
  for (const auto& [locus, pts] : byLocus) {
    long long first = pts.front().pos;
    for (const BinPoint& p : pts) first = std::min(first, p.pos);
    order.emplace_back(first, locus);
  }
  std::sort(order.begin(), order.end());
  if (!ink.empty()) svg.body() += "<path class=\"ink ig\" d=\"" + ink + "\"/>\n";

  const double sigY = t.py(-std::log10(s.sig));
  std::string sigAttrs = "class=\"sig\" data-p=\"";
  appendFixed(sigAttrs, s.sig, 12);
  svg.line(kArea.left, sigY, kArea.right(), sigY, "none", 1, sigAttrs + "\"");

  std::string chrAttr = "data-chr=\"";
  appendEscaped(chrAttr, chr);
  svg.beginData(t, chrAttr + "\"");
  for (size_t k = 0; k < order.size(); ++k) {
    MarkPath dots("pts", locusLook(k) + " big");
    for (const BinPoint& p : byLocus[order[k].second])
      dots.dot(static_cast<double>(p.pos), p.y, 0, 4);
    dots.writeTo(svg, "data-locus=\"" + std::to_string(order[k].second) + "\"");
  }
  MarkPath zeroDots("p0");
  for (int col = 0; col < width; ++col)
    if (hasZero[col]) zeroDots.dot(static_cast<double>(zeroMark[col].pos), yTop, 0, 4);
  zeroDots.writeTo(svg);
  if (haveGene) {
    MarkPath bar("gene");
    bar.run(static_cast<double>(gene.start), static_cast<double>(gene.end),
            -yTop * kGeneTrack / (1 - kGeneTrack) / 2, 0, 4);
    bar.writeTo(svg);
  }
  svg.endGroup();
  if (haveGene)
    svg.text(t.px(static_cast<double>(gene.end)) + 8, kArea.bottom() - 12, s.gene, "start",
             "font-style=\"italic\"");

  drawNote(svg, kArea, 0,
           std::to_string(tally.plotted()) + " rows of " + s.gene +
               "; colours: " + std::to_string(order.size()) + " LD loci");
  if (elsewhere > 0)
    drawNote(svg, kArea, 1, std::to_string(elsewhere) + " rows on other chromosomes not drawn");
  if (tally.zero > 0)
    drawNote(svg, kArea, 2,
             "\xE2\x96\xA0 p = 0: " + std::to_string(tally.zero) + " rows (at the top)",
             "class=\"zt\"");
  if (elsewhere > 0)
    consoleLine("Rows of " + s.gene + " on other chromosomes than " + chr +
                " (not drawn): " + std::to_string(elsewhere));
  return true;
}
