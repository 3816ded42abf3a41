// One self-contained SVG document built in memory (no scripts, fonts or links), and
// the number writing of its coordinates.
#pragma once

#include <string>
#include <string_view>

namespace tavix {

// Appends v with at most `decimals` decimals, trailing zeros dropped ("-0" as "0").
void appendFixed(std::string& out, double v, int decimals);

// Appends text with &, <, > and " escaped.
void appendEscaped(std::string& out, std::string_view text);

// Maps data units to pixels: x_px = tx + sx * x, y_px = ty - sy * y.
struct DataTransform {
  double sx = 1, tx = 0, sy = 1, ty = 0;
  double px(double x) const { return tx + sx * x; }
  double py(double y) const { return ty - sy * y; }
};

class Svg {
 public:
  // The picture's size in pixels; set by each plot before it draws.
  void setSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

  // Text at a pixel position; anchor "start", "middle" or "end"; extra raw attributes.
  void text(double x, double y, std::string_view s, const char* anchor = "start",
            std::string_view attrs = "");
  void line(double x1, double y1, double x2, double y2, const char* stroke, double width = 1,
            std::string_view attrs = "");
  void rect(double x, double y, double w, double h, const char* fill, std::string_view attrs = "");

  // Opens a group whose marks are in data units; attrs are raw (e.g. data-chr="1").
  void beginData(const DataTransform& t, std::string_view attrs = "");
  void endGroup() { body_ += "</g>\n"; }

  std::string& body() { return body_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The whole document.
  std::string finish() const;

 private:
  int width_ = 0, height_ = 0;
  std::string body_;
};

// Marks of one kind collected into one path: dots (zero-length strokes, round or square
// by the style sheet) and horizontal runs, drawn with a fixed pixel width in data groups.
class MarkPath {
 public:
  // kind names the mark for readers of the file (pts, p0, gene, ...), look its colour
  // (classes of the style sheet, see palette.h).
  MarkPath(std::string_view kind, std::string_view look = "");
  // One mark at data position (x, y), each written with the given decimals.
  void dot(double x, double y, int xDecimals, int yDecimals);
  // A horizontal run from x1 to x2 at height y.
  void run(double x1, double x2, double y, int xDecimals, int yDecimals);
  bool empty() const { return d_.empty(); }
  // Writes the path (nothing when empty) and clears it; attrs are raw extras.
  void writeTo(Svg& svg, std::string_view attrs = "");

 private:
  std::string cls_;
  std::string d_;
};

}  // namespace tavix
