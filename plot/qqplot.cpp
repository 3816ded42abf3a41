/*
 * Draws a QQ plot of observed against expected -log10 p with a 95% order-statistic band and, when
 * meaningful, lambda. The scan pass fills QuantileBins and the RowTally and records the largest p;
 * the place pass feeds a RankFinder for the middle ranks. The axes are then sized from the
 * smallest p and the test count. Rows with p = 0 take the first ranks at the top edge, the exact
 * smallest values are dotted one by one, and the rest are drawn per histogram bin. CurveDots drops
 * marks that fall on the pixel already drawn.
 */
#include "plot/qqplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "plot/frame.h"
#include "plot/plotpass.h"
#include "plot/pstats.h"
#include "plot/qqbins.h"
#include "plot/testcount.h"
#include "stats/betaquantile.h"

namespace tavix {

// Mean chi-square of the two middle p-values over the chi-square median; pLow = pHigh = 0.5 gives
// 1.
double lambdaFromMiddle(double pLow, double pHigh) {
  return (chisq1FromP(pLow) + chisq1FromP(pHigh)) / 2 / chisq1Median();
}

namespace {

const PlotArea kArea{70, 70, 420, 420};
constexpr int kWidth = 520, kHeight = 544;  // the whole picture
constexpr int kBandPoints = 120;
// A table of all its tests has p-values up to about 1; one whose largest is below this
// kept only the small ones.
constexpr double kThresholdedBelow = 0.5;

std::string threeDecimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

// Expected -log10 p of rank r among n tests.
double expectedY(long long r, double n) { return -std::log10((r - 0.5) / n); }

// Dots of a monotone curve, one per pixel at most.
class CurveDots {
 public:
  CurveDots(MarkPath& path, const DataTransform& t) : path_(path), t_(t) {}
  void dot(double x, double y) {
    const long px = std::lround(t_.px(x)), py = std::lround(t_.py(y));
    // Repeats on the last drawn pixel are dropped, so a long stretch of close values costs about
    // one mark per pixel.
    if (px == lastX_ && py == lastY_) return;
    lastX_ = px;
    lastY_ = py;
    path_.dot(x, y, 4, 4);
  }
  // Equal observed values over a stretch of expected ones.
  void run(double x1, double x2, double y) {
    // A run narrower than a pixel collapses to one dot.
    if (std::lround(t_.px(x1)) == std::lround(t_.px(x2))) return dot(x1, y);
    path_.run(x1, x2, y, 4, 4);
    lastX_ = std::lround(t_.px(x2));
    lastY_ = std::lround(t_.py(y));
  }

 private:
  MarkPath& path_;
  const DataTransform& t_;
  long lastX_ = -1, lastY_ = -1;
};

// Band ranks are spaced evenly in log from 1 to n over kBandPoints steps; rounding merges repeated
// small ranks, so fewer points may result.
void drawBand(Svg& svg, long long n, double yTop) {
  std::vector<long long> ranks;
  const double logN = std::log(static_cast<double>(n));
  for (int k = 0; k < kBandPoints; ++k) {
    const double rank = std::exp(logN * k / (kBandPoints - 1));
    // 2^63 - 1 rounds up to a double that is no long long.
    const long long r = rank >= static_cast<double>(n) ? n : std::llround(rank);
    if (ranks.empty() || r > ranks.back()) ranks.push_back(r);
  }
  std::string upper, lower;
  for (long long r : ranks) {
    const double x = expectedY(r, static_cast<double>(n));
    const double b = static_cast<double>(n - r + 1);
    // Rank r of n uniform order statistics follows Beta(r, n - r + 1); its 2.5% quantile is the
    // smaller p, so it gives the upper edge, clamped to yTop.
    const double hi = std::min(yTop, -std::log10(betaQuantile(0.025, r, b)));
    const double lo = std::min(yTop, -std::log10(betaQuantile(0.975, r, b)));
    upper += upper.empty() ? "M" : "L";
    appendFixed(upper, x, 4);
    upper += ' ';
    appendFixed(upper, hi, 4);
    std::string point = "L";
    appendFixed(point, x, 4);
    point += ' ';
    appendFixed(point, lo, 4);
    // Prepending reverses the lower edge, so upper plus lower traces one closed outline for the
    // fill.
    lower.insert(0, point);
  }
  svg.body() += "<path class=\"band\" d=\"" + upper + lower + "Z\"/>\n";
}

}  // namespace

bool drawQQ(const ResultTable& table, const PlotSettings& s, RowTally& tally, Svg& svg) {
  svg.setSize(kWidth, kHeight);
  QuantileBins bins;
  double largest = 0;
  if (!scanPass(table, [&](const ResultRow& r) {
        tally.add(r.kind);
        if (r.kind != PKind::kValid) return;
        bins.add(r.p);
        if (r.p > largest) largest = r.p;
      }))
    return false;
  const long long n = tally.plotted(), zeros = tally.zero;
  long long testCount;
  if (!testsBehind(s, n, table.path(), testCount)) return false;
  const double tests = static_cast<double>(testCount);
  const bool given = !s.ntests.text.empty();
  // Thresholding is judged only when -ntests was not given.
  const bool thresholded = !given && n > 0 && largest < kThresholdedBelow;
  if (thresholded)
    consoleLine("WARNING: The largest p-value in " + table.path() + " is " +
                thresholdText(largest) + ": the table looks thresholded, so lambda is not " +
                "meaningful and is not shown (give -ntests N, the tests behind it).");
  const bool showLambda = !given && n > 0 && !thresholded;

  // The two middle ranks (equal for an odd count) among all p-values, zeros first.
  const long long middleRanks[2] = {(n + 1) / 2, n / 2 + 1};
  std::vector<long long> middle;
  if (showLambda)
    for (long long r : middleRanks)
      if (r > zeros) middle.push_back(r - zeros);
  RankFinder finder(bins, middle);
  // The bar counts every row the scan saw, not only the valid ones.
  if (!placePass(table, tally.total(), [&](const ResultRow& r) {
        if (r.kind == PKind::kValid) finder.add(r.p);
      }))
    return false;

  const std::vector<double> exact = bins.smallest();
  const double yMax = exact.empty() ? 0 : -std::log10(exact.front());
  // The expected top is -log10(0.5 / tests); 1e6 tests give about 6.30.
  const double xMax = tests > 0 ? expectedY(1, tests) : 1;
  const double xTop = niceCeiling(std::max(xMax, 1.0));
  // yTop also covers xMax so the diagonal fits.
  const double yTop = niceCeiling(std::max({yMax, xMax, 1.0}));
  DataTransform t;
  t.sx = kArea.width / xTop;
  t.tx = kArea.left;
  t.sy = kArea.height / yTop;
  t.ty = kArea.bottom();

  std::vector<Tick> xTicks, yTicks;
  for (double v : niceTicks(0, xTop, 6)) xTicks.emplace_back(t.px(v), tickLabel(v));
  for (double v : niceTicks(0, yTop, 6)) yTicks.emplace_back(t.py(v), tickLabel(v));
  drawTitle(svg, kArea, s.title.empty() ? "QQ plot: " + table.path() : s.title);
  drawAxes(svg, kArea, xTicks, yTicks, "Expected -log10(p)", "Observed -log10(p)");

  svg.beginData(t);
  if (testCount > 0) drawBand(svg, testCount, yTop);
  const double diag = std::min(xTop, yTop);
  svg.body() += "<path class=\"diagonal\" d=\"M0 0L";
  appendFixed(svg.body(), diag, 4);
  svg.body() += ' ';
  appendFixed(svg.body(), diag, 4);
  svg.body() += "\"/>\n";

  MarkPath zeroMarks("p0");
  CurveDots zeroDots(zeroMarks, t);
  // Zero rows take ranks 1..zeros, drawn at the top edge since their -log10 p is infinite.
  for (long long r = 1; r <= zeros; ++r) zeroDots.dot(expectedY(r, tests), yTop);
  MarkPath dots("pts", "a0");
  CurveDots curve(dots, t);
  for (size_t i = 0; i < exact.size(); ++i)
    curve.dot(expectedY(zeros + static_cast<long long>(i) + 1, tests), -std::log10(exact[i]));
  // Skipping exact.size() ranks keeps the bins from redrawing values already dotted.
  bins.forEachBin(static_cast<long long>(exact.size()), [&](long long a, long long b, double y) {
    if (a == b) curve.dot(expectedY(zeros + a, tests), y);
    else curve.run(expectedY(zeros + a, tests), expectedY(zeros + b, tests), y);
  });
  dots.writeTo(svg);
  zeroMarks.writeTo(svg);
  svg.endGroup();

  if (showLambda) {
    // Middle ranks within the zeros have p = 0; the others were found in order.
    size_t found = 0;
    double middleP[2];
    // Values are read in the same order and under the same condition as middle was filled, so
    // found indexes them correctly.
    for (int i = 0; i < 2; ++i) middleP[i] = middleRanks[i] > zeros ? finder.value(found++) : 0;
    const double lambda = lambdaFromMiddle(middleP[0], middleP[1]);
    std::string text = "\xCE\xBB = ";
    if (std::isinf(lambda)) text += "inf";
    else text += threeDecimals(lambda);
    drawNote(svg, kArea, 0, text, "class=\"lambda\" font-size=\"14\"");
    // substr(5) drops the five-byte prefix, leaving the number.
    consoleLine("Genomic inflation factor lambda: " + text.substr(5));
  } else if (given) {
    drawNote(svg, kArea, 0,
             "placed among " + std::to_string(testCount) + " tests (lambda not shown)");
  } else if (thresholded) {
    drawNote(svg, kArea, 0,
             "largest p " + thresholdText(largest) + ": looks thresholded, lambda not shown",
             "class=\"warn\"");
  }
  drawNote(svg, kArea, 1, std::to_string(n) + " p-values");
  if (zeros > 0)
    drawNote(svg, kArea, 2, "\xE2\x96\xA0 p = 0: " + std::to_string(zeros) + " rows (at the top)",
             "class=\"zt\"");
  return true;
}

}  // namespace tavix
