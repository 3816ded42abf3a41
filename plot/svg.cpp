/*
 * Builds an SVG document as text. appendFixed writes numbers with their trailing zeros trimmed,
 * and appendEscaped writes text with XML special characters replaced. Svg's drawing calls append
 * elements to body_, and finish wraps that body in the root element, the plot style sheet and a
 * white background. A MarkPath gathers many marks into one path's d string and then flushes them
 * into an Svg body as a single element.
 */
#include "plot/svg.h"

#include <cmath>
#include <cstdio>

#include "plot/palette.h"

namespace tavix {

// With decimals 4, 0.30103 prints as "0.3010" and is trimmed to "0.301". Output that fails or is
// 64 characters or longer, such as a huge value, is written as "0".
void appendFixed(std::string& out, double v, int decimals) {
  char buf[64];
  int len = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  if (len <= 0 || len >= static_cast<int>(sizeof buf)) {
    out += '0';
    return;
  }
  // Zeros are trimmed only when there is a decimal point; otherwise "10" would lose its zero.
  if (decimals > 0) {
    while (buf[len - 1] == '0') --len;
    if (buf[len - 1] == '.') --len;
  }
  // -0.00001 at 4 decimals prints "-0.0000", which is trimmed to "-0" and written as "0".
  if (len == 2 && buf[0] == '-' && buf[1] == '0') {
    out += '0';
    return;
  }
  out.append(buf, static_cast<size_t>(len));
}

// Single quotes pass through unchanged, since every attribute here is written in double quotes.
void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

void Svg::text(double x, double y, std::string_view s, const char* anchor, std::string_view attrs) {
  body_ += "<text x=\"";
  appendFixed(body_, x, 1);
  body_ += "\" y=\"";
  appendFixed(body_, y, 1);
  body_ += '"';
  // "start" is SVG's default anchor, so it is left out.
  if (std::string_view(anchor) != "start") {
    body_ += " text-anchor=\"";
    body_ += anchor;
    body_ += '"';
  }
  if (!attrs.empty()) {
    body_ += ' ';
    body_.append(attrs);
  }
  body_ += '>';
  appendEscaped(body_, s);
  body_ += "</text>\n";
}

void Svg::line(double x1, double y1, double x2, double y2, const char* stroke, double width,
               std::string_view attrs) {
  body_ += "<line x1=\"";
  appendFixed(body_, x1, 1);
  body_ += "\" y1=\"";
  appendFixed(body_, y1, 1);
  body_ += "\" x2=\"";
  appendFixed(body_, x2, 1);
  body_ += "\" y2=\"";
  appendFixed(body_, y2, 1);
  body_ += "\" stroke=\"";
  body_ += stroke;
  body_ += "\" stroke-width=\"";
  appendFixed(body_, width, 2);
  body_ += '"';
  if (!attrs.empty()) {
    body_ += ' ';
    body_.append(attrs);
  }
  body_ += "/>\n";
}

void Svg::rect(double x, double y, double w, double h, const char* fill, std::string_view attrs) {
  body_ += "<rect x=\"";
  appendFixed(body_, x, 1);
  body_ += "\" y=\"";
  appendFixed(body_, y, 1);
  body_ += "\" width=\"";
  appendFixed(body_, w, 1);
  body_ += "\" height=\"";
  appendFixed(body_, h, 1);
  body_ += "\" fill=\"";
  body_ += fill;
  body_ += '"';
  if (!attrs.empty()) {
    body_ += ' ';
    body_.append(attrs);
  }
  body_ += "/>\n";
}

// The matrix (sx 0 0 -sy tx ty) maps (x, y) to (tx + sx·x, ty − sy·y), the same mapping as
// DataTransform, so data y grows upward. The scales get 12 decimals so that tiny pixels-per-unit
// factors keep their digits.
void Svg::beginData(const DataTransform& t, std::string_view attrs) {
  body_ += "<g class=\"data\"";
  if (!attrs.empty()) {
    body_ += ' ';
    body_.append(attrs);
  }
  body_ += " transform=\"matrix(";
  appendFixed(body_, t.sx, 12);
  body_ += " 0 0 ";
  appendFixed(body_, -t.sy, 12);
  body_ += ' ';
  appendFixed(body_, t.tx, 4);
  body_ += ' ';
  appendFixed(body_, t.ty, 4);
  body_ += ")\">\n";
}

// The size is rounded to whole pixels. The style sheet comes before the body so that the mark
// classes apply to it.
std::string Svg::finish() const {
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  appendFixed(out, width_, 0);
  out += "\" height=\"";
  appendFixed(out, height_, 0);
  out += "\" viewBox=\"0 0 ";
  appendFixed(out, width_, 0);
  out += ' ';
  appendFixed(out, height_, 0);
  out += "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  out += plotStyleSheet();
  out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  out += body_;
  out += "</svg>\n";
  return out;
}

MarkPath::MarkPath(std::string_view kind, std::string_view look) : cls_(kind) {
  if (!look.empty()) {
    cls_ += ' ';
    cls_.append(look);
  }
}

// "h0" is a zero-length stroke, which the line caps of the style sheet draw as a dot.
void MarkPath::dot(double x, double y, int xDecimals, int yDecimals) {
  d_ += 'M';
  appendFixed(d_, x, xDecimals);
  d_ += ' ';
  appendFixed(d_, y, yDecimals);
  d_ += "h0";
}

void MarkPath::run(double x1, double x2, double y, int xDecimals, int yDecimals) {
  d_ += 'M';
  appendFixed(d_, x1, xDecimals);
  d_ += ' ';
  appendFixed(d_, y, yDecimals);
  d_ += 'H';
  appendFixed(d_, x2, xDecimals);
}

// Clearing d_ lets the same MarkPath collect the next group's marks; an empty path writes no
// element.
void MarkPath::writeTo(Svg& svg, std::string_view attrs) {
  if (d_.empty()) return;
  std::string& b = svg.body();
  b += "<path class=\"";
  b += cls_;
  b += '"';
  if (!attrs.empty()) {
    b += ' ';
    b.append(attrs);
  }
  b += " d=\"";
  b += d_;
  b += "\"/>\n";
  d_.clear();
}

}  // namespace tavix
