/*
 * Draws one gene's regional plot into an SVG in two passes over the result table. The first pass
 * counts rows and picks the chromosome. It also gathers marker spans and the highest -log10 p per
 * chromosome, and, when a genotype table (s.min) is set, the wanted markers and the lead for
 * LeadLD. The second pass drops the gene's drawable rows on that chromosome into ColumnBins, which
 * keep the strongest points per pixel column. The points are then coloured by r² bin with the lead
 * or by locus, with p = 0 rows drawn at the top and the gene as a bar below y = 0.
 */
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
#include "plot/regionld.h"
#include "util/error.h"

namespace tavix {

namespace {

const PlotArea kArea{70, 70, 720, 330};
constexpr int kWidth = 820, kHeight = 454;  // the whole picture
constexpr double kGeneTrack = 0.1;          // share of the height below 0 kept for the gene

// Calls f(position, marker name) for every marker of a row; a position without a name
// (a shorter marker list) gets an empty one.
template <typename F>
void forEachMarker(const ResultRow& r, F&& f) {
  // Names are consumed in step with positions: each position takes the text up to the next slash,
  // and once the names run out every later position gets an empty view.
  std::string_view names = r.markers;
  forEachPosition(r.positions, [&](long long p) {
    const size_t slash = names.find('/');
    f(p, names.substr(0, slash));
    names = slash == std::string_view::npos ? std::string_view() : names.substr(slash + 1);
  });
}

// The strongest row's first marker, or the one the user named.
struct LeadChoice {
  std::string name;
  double y = -1;
  bool named = false, seen = false;
  void offer(const ResultRow& r) {
    // A p of exactly 0 counts as infinitely strong. Because the comparison below is strict, the
    // first such row's marker wins over all later rows.
    const double ry = r.kind == PKind::kZero ? INFINITY : -std::log10(r.p);
    forEachMarker(r, [&](long long, std::string_view m) {
      // With a named lead, only whether it occurs is recorded; name and y stay as given.
      if (named) {
        if (m == name) seen = true;
      } else if (ry > y && !m.empty()) {
        y = ry;
        name.assign(m);
      }
    });
  }
};

// Colours of up to kLocusColourCount loci, the strongest drawn ones, in order along the
// chromosome; the others get -1, the grey look. Returns (locus, colour) in drawing order.
std::vector<std::pair<int, int>> locusColours(const std::map<int, std::vector<BinPoint>>& byLocus) {
  struct Seen {
    long long first;
    double top;
    int locus;
  };
  std::vector<Seen> loci;
  for (const auto& [locus, pts] : byLocus) {
    // Each locus is summarised by its leftmost position and highest y, seeded from its first
    // point. Every vector here was built by push_back, so it holds at least one point.
    Seen s{pts.front().pos, pts.front().y, locus};
    for (const BinPoint& p : pts) {
      s.first = std::min(s.first, p.pos);
      s.top = std::max(s.top, p.y);
    }
    loci.push_back(s);
  }
  // Loci are ordered strongest first, with ties broken by position. The top kLocusColourCount are
  // then re-sorted by position so that colour indices run left to right. With loci topping at 8, 5
  // and 3 and two colours, the 8 and 5 loci get 0 and 1 in position order, and the 3 locus gets
  // -1.
  std::sort(loci.begin(), loci.end(), [](const Seen& a, const Seen& b) {
    return a.top != b.top ? a.top > b.top : a.first < b.first;
  });
  const size_t coloured = std::min<size_t>(loci.size(), kLocusColourCount);
  std::sort(loci.begin(), loci.begin() + static_cast<long>(coloured),
            [](const Seen& a, const Seen& b) { return a.first < b.first; });
  std::vector<std::pair<int, int>> colours;
  for (size_t k = 0; k < loci.size(); ++k)
    colours.emplace_back(loci[k].locus, k < coloured ? static_cast<int>(k) : -1);
  return colours;
}

}  // namespace

bool drawRegion(const ResultTable& table, const PlotSettings& s, RowTally& tally, Svg& svg) {
  svg.setSize(kWidth, kHeight);
  GeneLocation gene;
  bool haveGene = false;
  // With a gene table, the gene must have coordinates there. Without one, the plot has no gene bar
  // and takes its chromosome from the rows.
  if (!s.gin.empty()) {
    std::unordered_map<std::string, GeneLocation> genes;
    if (!readGeneTable(s.gin, genes, s.gene)) return false;
    auto it = genes.find(s.gene);
    if (it == genes.end()) {
      consoleLine(errorText("Gene " + s.gene + " has no usable coordinates in " + s.gin + "."));
      return false;
    }
    gene = it->second;
    haveGene = true;
  }

  // Pass one: the gene's rows, its chromosome and the extent of its markers there.
  ChromIndex chroms;
  std::vector<ChromSpan> spans;
  // The gene table fixes the chromosome. Without it, the chromosome comes from the gene's first
  // row, preferring the gene chromosome column over the marker's.
  std::string chr = haveGene ? gene.chr : std::string();
  long long geneRows = 0, allRows = 0;
  std::vector<double> yMax;  // by chromosome
  // LD colouring is on exactly when a genotype table path is set.
  const bool byLD = !s.min.empty();
  LeadLD ld;
  LeadChoice lead;
  lead.named = !s.lead.empty();
  lead.name = s.lead;
  if (!scanPass(table, [&](const ResultRow& r) {
        ++allRows;
        if (r.gene != s.gene) return;
        ++geneRows;
        if (chr.empty()) chr = r.geneChr.empty() ? r.markerChr : r.geneChr;
        // Failed, NA and other rows still count toward geneRows, so the no-rows check below sees
        // them. Only valid and zero rows feed spans, yMax and the lead choice.
        if (r.kind != PKind::kValid && r.kind != PKind::kZero) return;
        // Only markers on the plot's chromosome are wanted for r², since pass two draws no others.
        if (byLD && r.markerChr == chr) {
          forEachMarker(r, [&](long long, std::string_view m) {
            if (!m.empty()) ld.want(m);
          });
          lead.offer(r);
        }
        const int id = chroms.intern(r.markerChr);
        // The per-chromosome vectors grow whenever a newly interned chromosome's id reaches past
        // their end.
        if (id >= static_cast<int>(spans.size())) {
          spans.resize(id + 1);
          yMax.resize(id + 1, 0);
        }
        forEachPosition(r.positions, [&](long long p) { spans[id].add(p); });
        // Zero-p rows leave yMax alone; they are drawn at yTop whatever it is.
        if (r.kind == PKind::kValid) yMax[id] = std::max(yMax[id], -std::log10(r.p));
      }))
    return false;
  if (geneRows == 0) {
    consoleLine(errorText("Gene " + s.gene + " has no rows in " + table.path() + "."));
    return false;
  }
  if (byLD) {
    // A named lead must occur among the rows; otherwise some marker must have been chosen.
    if (lead.named ? !lead.seen : lead.name.empty()) {
      consoleLine(errorText(
          (lead.named ? "The lead marker " + s.lead + " is not" : std::string("No marker is")) +
          " among the rows of " + s.gene + " on chromosome " + chr + " in " + table.path() + "."));
      return false;
    }
    printStepLine("Reading genotypes for r2 with " + lead.name);
    if (!ld.estimate(s.min, lead.name)) return false;
    printStepDone();
  }
  // When the chromosome has no drawable rows, the id is negative and the span starts empty. It is
  // then filled from the gene or, failing that, from a lone 0.
  const int chrId = chroms.find(chr);
  ChromSpan span = chrId >= 0 ? spans[chrId] : ChromSpan();
  if (haveGene) {
    span.add(gene.start);
    span.add(gene.end);
  }
  if (!span.seen()) span.add(0);
  // Padding is 3 % of the span, at least 1000. A span of 2,000,000 to 2,500,000 pads by 15,000,
  // giving 1,985,000 to 2,515,000; lo is never below 0.
  const double pad = std::max(1000.0, 0.03 * static_cast<double>(span.hi - span.lo));
  const double lo = std::max(0.0, span.lo - pad), hi = span.hi + pad;

  const int width = static_cast<int>(kArea.width);
  // The bottom kGeneTrack share of the area is kept below y = 0 for the gene, so data use 330 ×
  // 0.9 = 297 pixel rows.
  const int height = static_cast<int>(kArea.height * (1 - kGeneTrack));
  // The y range reaches at least the significance line and 1, rounded up by niceCeiling.
  const double yTop = niceCeiling(
      std::max({chrId >= 0 ? yMax[chrId] : 0.0, -std::log10(s.sig), 1.0}));
  DataTransform t;
  t.sx = kArea.width / (hi - lo);
  t.tx = kArea.left - t.sx * lo;
  t.sy = height / yTop;
  // ty puts y = 0 height pixels below the area top, just above the gene track.
  t.ty = kArea.top + height;

  // Pass two: the gene's rows on its chromosome, strongest few per pixel column.
  ColumnBins bins(width, height, kRegionKeep);
  std::vector<BinPoint> zeroMark(width);
  std::vector<char> hasZero(width, 0);
  long long elsewhere = 0;
  BinPoint leadMark;
  bool leadDrawn = false;
  if (!placePass(table, allRows, [&](const ResultRow& r) {
        if (r.gene != s.gene) return;
        const bool drawable = r.kind == PKind::kValid || r.kind == PKind::kZero;
        // Drawable rows of the gene on another chromosome are only counted and stay out of the
        // tally. Non-drawable rows are tallied whatever their chromosome.
        if (drawable && r.markerChr != chr) {
          ++elsewhere;
          return;
        }
        tally.add(r.kind);
        if (!drawable) return;
        const double y = r.kind == PKind::kZero ? yTop : -std::log10(r.p);
        // Pixel rows count up from y = 0. With yTop 10, y = 5 gives row 148; y = yTop would be 297
        // and is clamped to 296.
        const int row = std::clamp(static_cast<int>(y / yTop * height), 0, height - 1);
        forEachMarker(r, [&](long long p, std::string_view m) {
          const int col = std::clamp(static_cast<int>(t.px(p) - kArea.left), 0, width - 1);
          // The tag is the r² bin when colouring by LD, otherwise the locus; it later groups
          // points into colour paths.
          const BinPoint point{y, p, 0, byLD ? ld.bin(m) : r.locus, row};
          // A marker can occur in several rows, so the lead mark follows the lead's strongest one.
          if (byLD && m == lead.name && (!leadDrawn || y > leadMark.y)) {
            leadMark = point;
            leadDrawn = true;
          }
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
  // Ticks are chosen in megabases and mapped back to base positions.
  for (double v : niceTicks(lo / 1e6, hi / 1e6, 6))
    xTicks.emplace_back(t.px(v * 1e6), tickLabel(v));
  for (double v : niceTicks(0, yTop, 6)) yTicks.emplace_back(t.py(v), tickLabel(v));
  drawTitle(svg, kArea, s.title.empty() ? "Region of " + s.gene + ": " + table.path() : s.title);
  drawAxes(svg, kArea, xTicks, yTicks, "Position on chromosome " + chr + " (Mb)", "-log10(p)");

  // Points by colour group: the r² bin, or the locus.
  std::map<int, std::vector<BinPoint>> byTag;
  std::string ink;
  for (int col = 0; col < width; ++col) {
    for (const BinPoint& p : bins.points(col)) byTag[p.tag].push_back(p);
    // Points beyond the kept ones per column are painted as vertical runs of pixel rows in one
    // path. Rows count up from ty, so t.ty - from is the lower end of a run.
    for (const auto& [from, to] : bins.runs(col, 3, kRegionKeep)) {
      ink += 'M';
      appendFixed(ink, kArea.left + col + 0.5, 1);
      ink += ' ';
      appendFixed(ink, t.ty - from, 1);
      ink += 'V';
      appendFixed(ink, t.ty - to - 1, 1);
    }
  }
  if (!ink.empty()) svg.body() += "<path class=\"ink ig\" d=\"" + ink + "\"/>\n";

  const double sigY = t.py(-std::log10(s.sig));
  std::string sigAttrs = "class=\"sig\" data-p=\"";
  appendFixed(sigAttrs, s.sig, 12);
  svg.line(kArea.left, sigY, kArea.right(), sigY, "none", 1, sigAttrs + "\"");

  std::string chrAttr = "data-chr=\"";
  appendEscaped(chrAttr, chr);
  svg.beginData(t, chrAttr + "\"");
  std::vector<LegendEntry> legend;
  std::string legendHeader;
  if (byLD) {
    // Every bin, including an empty one, gets a legend entry, so the legend always shows the whole
    // r² scale; only bins with points write a dot path.
    for (int bin = 0; bin <= kNoGenotypes; ++bin) {
      const std::string look = r2Look(bin);
      legend.push_back({look, r2BinLabel(bin)});
      auto it = byTag.find(bin);
      if (it == byTag.end()) continue;
      MarkPath dots("pts", look + " big");
      for (const BinPoint& p : it->second) dots.dot(static_cast<double>(p.pos), p.y, 0, 4);
      dots.writeTo(svg, "data-r2=\"" + r2BinData(bin) + "\"");
    }
    // The lead mark is written after the bin paths, so in SVG order it paints over the lead's own
    // dot.
    if (leadDrawn) {
      MarkPath mark("lead");
      mark.dot(static_cast<double>(leadMark.pos), leadMark.y, 0, 4);
      std::string attrs = "data-marker=\"";
      appendEscaped(attrs, lead.name);
      mark.writeTo(svg, attrs + "\"");
    }
    legendHeader = "r\xC2\xB2 with the lead marker " + lead.name + ":";
    legend.push_back({"lead", "lead"});
  } else {
    const auto colours = locusColours(byTag);
    for (const auto& [locus, colour] : colours) {
      const std::string look = colour < 0 ? std::string(kOtherLocusLook) : locusLook(colour);
      MarkPath dots("pts", look + " big");
      for (const BinPoint& p : byTag[locus]) dots.dot(static_cast<double>(p.pos), p.y, 0, 4);
      dots.writeTo(svg, "data-locus=\"" + std::to_string(locus) + "\"");
      if (colour >= 0) legend.push_back({look, std::to_string(locus)});
    }
    // So far the legend holds one entry per coloured locus, so the difference counts the grey
    // loci.
    if (colours.size() > legend.size())
      legend.push_back(
          {kOtherLocusLook, std::to_string(colours.size() - legend.size()) + " other loci"});
    legendHeader = colours.size() > static_cast<size_t>(kLocusColourCount)
                       ? "LD locus (the " + std::to_string(kLocusColourCount) +
                             " strongest; the rest grey):"
                       : std::string("LD locus:");
  }
  MarkPath zeroDots("p0");
  for (int col = 0; col < width; ++col)
    if (hasZero[col]) zeroDots.dot(static_cast<double>(zeroMark[col].pos), yTop, 0, 4);
  zeroDots.writeTo(svg);
  if (haveGene) {
    MarkPath bar("gene");
    // The value passed is minus half the track's depth in data units. The track is kGeneTrack of
    // the area while the data use the rest, so its depth is yTop × 0.1 / 0.9.
    bar.run(static_cast<double>(gene.start), static_cast<double>(gene.end),
            -yTop * kGeneTrack / (1 - kGeneTrack) / 2, 0, 4);
    bar.writeTo(svg);
  }
  // This closes the data group opened by beginData, so the gene label below is outside it.
  svg.endGroup();
  if (haveGene)
    svg.text(t.px(static_cast<double>(gene.end)) + 8, kArea.bottom() - 12, s.gene, "start",
             "font-style=\"italic\"");

  if (!legend.empty()) drawLegend(svg, kArea, legendHeader, legend);
  // The note counts only the rows tallied in pass two, which excludes drawable rows on other
  // chromosomes.
  drawNote(svg, kArea, 0, std::to_string(tally.plotted()) + " rows of " + s.gene);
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

}  // namespace tavix
