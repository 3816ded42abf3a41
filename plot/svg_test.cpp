/*
 * Tests number and text writing, the SVG document that Svg and MarkPath build, and frame.h's tick
 * and ceiling helpers.
 */
#include "plot/svg.h"

#include <gtest/gtest.h>

#include <string>

#include "plot/frame.h"

namespace tavix {

// The ties 2.5 at 0 decimals and -1.25 at 1 decimal are expected to go to the even digit: "2" and
// "-1.2".
TEST(Svg, FixedNumbers) {
  const struct {
    double v;
    int decimals;
    const char* text;
  } cases[] = {{0.30103, 4, "0.301"},
               {5, 4, "5"},
               {-0.00001, 4, "0"},
               {2.5, 0, "2"},
               {1234567890, 0, "1234567890"},
               {-1.25, 1, "-1.2"},
               {0.1, 12, "0.1"},
               {1e-8, 12, "0.00000001"}};
  for (const auto& c : cases) {
    std::string s;
    appendFixed(s, c.v, c.decimals);
    EXPECT_EQ(s, c.text) << c.v;
  }
}

TEST(Svg, TextIsEscapedAndDocumentSelfContained) {
  Svg svg;
  svg.setSize(10, 20);
  svg.text(1, 2, "a<b & \"c\">");
  MarkPath dots("pts", "a1");
  dots.dot(1, 2.5, 0, 1);
  dots.run(3, 5, 1, 0, 1);
  dots.writeTo(svg);
  MarkPath none("p0");
  none.writeTo(svg);
  const std::string doc = svg.finish();
  EXPECT_NE(doc.find("a&lt;b &amp; &quot;c&quot;&gt;"), std::string::npos);
  // The dot writes x with 0 decimals and y with 1 ("M1 2.5h0"). For the run, y = 1 is trimmed to
  // "1", giving "M3 1H5".
  EXPECT_NE(doc.find("<path class=\"pts a1\" d=\"M1 2.5h0M3 1H5\"/>"), std::string::npos);
  // The empty MarkPath "p0" adds no element.
  EXPECT_EQ(doc.find("class=\"p0\""), std::string::npos);
  EXPECT_EQ(doc.find("<script"), std::string::npos);
  EXPECT_EQ(doc.find("href"), std::string::npos);
  // The document ends exactly with the closing tag and a newline.
  EXPECT_EQ(doc.rfind("</svg>\n"), doc.size() - 7);
}

TEST(Frame, RoundTicksAndCeilings) {
  EXPECT_EQ(niceTicks(0, 10, 5), (std::vector<double>{0, 2, 4, 6, 8, 10}));
  // Accumulated steps are labelled without their rounding noise.
  std::vector<std::string> labels;
  for (double t : niceTicks(0, 0.7, 6)) labels.push_back(tickLabel(t));
  // Ticks step by 0.2 up to 0.6 within 0.7, and accumulated values such as 0.6000000000000001
  // label as "0.6".
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "0.2", "0.4", "0.6"}));
  const struct {
    double v, ceiling;
  } cases[] = {{0.7, 1}, {1, 1},    {1.01, 2},  {2.2, 2.5},
               {3, 5},   {7.3, 10}, {10.2, 11}, {323.3, 324}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(niceCeiling(c.v), c.ceiling) << c.v;
}

}  // namespace tavix
