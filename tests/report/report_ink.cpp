// Checks a screenshot of the report page: the page is not blank and every plot of the
// layout left ink (and some colour) in its own rectangle.
//
//   report_ink SCREENSHOT.png REPORT.layout
//
// The layout holds "page WIDTH HEIGHT" and one "NAME X Y WIDTH HEIGHT" line per plot,
// in CSS pixels. Prints one line per plot; exits 1 when any check fails.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Decoded screenshot: width × height pixels, row after row, with alpha dropped.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel
};

// PNG stores chunk lengths and header fields as big-endian 32-bit words.
std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// The PNG Paeth predictor: whichever of left, above and upper-left is nearest to left + above -
// upper-left, with ties preferring left, then above.
int paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Reads an 8-bit RGB or RGBA, non-interlaced PNG; false with a message otherwise.
bool readPng(const std::string& path, Image& img, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  static const std::uint8_t sig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (file.size() < 8 || !std::equal(sig, sig + 8, file.begin()))
    return error = "not a PNG file", false;
  std::vector<std::uint8_t> idat;
  int colourType = -1, channels = 0;
  // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence 12 bytes beyond
  // len; the CRC is not checked and unknown chunks are skipped.
  for (size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t len = be32(&file[at]);
    if (at + 12 + len > file.size()) return error = "truncated chunk", false;
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const std::uint8_t* data = &file[at + 8];
    if (type == "IHDR") {
      img.width = static_cast<int>(be32(data));
      img.height = static_cast<int>(be32(data + 4));
      // Header bytes 8, 9 and 12 hold the bit depth, the colour type and the interlace method.
      colourType = data[9];
      if (data[8] != 8 || (colourType != 2 && colourType != 6) || data[12] != 0)
        return error = "only 8-bit RGB(A) non-interlaced images are read", false;
      channels = colourType == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      // The image data may be split over several IDAT chunks, which form one zlib stream only when
      // joined.
      idat.insert(idat.end(), data, data + len);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + len;
  }
  if (channels == 0) return error = "no IHDR chunk", false;
  const size_t stride = static_cast<size_t>(img.width) * channels;
  // Each row is preceded by one filter-type byte.
  std::vector<std::uint8_t> raw((stride + 1) * img.height);
  uLongf rawSize = raw.size();
  // A short inflate is rejected as well as a failed one, so every row below has all its bytes.
  if (uncompress(raw.data(), &rawSize, idat.data(), idat.size()) != Z_OK || rawSize != raw.size())
    return error = "image data does not inflate", false;
  // prev starts as zeros because the filters treat the row above the first as zero.
  std::vector<std::uint8_t> prev(stride, 0), cur(stride);
  img.rgb.resize(static_cast<size_t>(img.width) * img.height * 3);
  for (int y = 0; y < img.height; ++y) {
    const std::uint8_t* row = &raw[y * (stride + 1)];
    const int filter = row[0];
    for (size_t i = 0; i < stride; ++i) {
      // a is the same channel one pixel to the left, b the byte above and c the one above-left;
      // off the left edge they are 0.
      const int a = i >= static_cast<size_t>(channels) ? cur[i - channels] : 0;
      const int b = prev[i], c = i >= static_cast<size_t>(channels) ? prev[i - channels] : 0;
      int v = row[1 + i];
      switch (filter) {
        case 0:
          break;
        case 1:
          v += a;
          break;
        case 2:
          v += b;
          break;
        case 3:
          v += (a + b) / 2;
          break;
        case 4:
          v += paeth(a, b, c);
          break;
        default:
          return error = "unknown row filter", false;
      }
      // The cast keeps the sum modulo 256, as the filters define it.
      cur[i] = static_cast<std::uint8_t>(v);
    }
    for (int x = 0; x < img.width; ++x)
      for (int k = 0; k < 3; ++k)
        img.rgb[(static_cast<size_t>(y) * img.width + x) * 3 + k] = cur[x * channels + k];
    // The decoded row becomes the row above for the next one.
    prev.swap(cur);
  }
  return true;
}

struct Ink {
  long long pixels = 0, inked = 0, coloured = 0;
};

// Ink (any channel below 230) and colour (channels 60 apart) in a rectangle.
Ink inkIn(const Image& img, int x0, int y0, int w, int h) {
  Ink ink;
  // The loops clamp the rectangle to the image, so a rectangle wholly outside gives pixels = 0.
  for (int y = std::max(0, y0); y < std::min(img.height, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x0 + w); ++x) {
      const std::uint8_t* p = &img.rgb[(static_cast<size_t>(y) * img.width + x) * 3];
      const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
      ++ink.pixels;
      ink.inked += lo < 230;
      ink.coloured += hi - lo > 60;
    }
  return ink;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cout << "usage: report_ink SCREENSHOT.png REPORT.layout\n";
    return 2;
  }
  Image img;
  std::string error;
  if (!readPng(argv[1], img, error)) {
    std::cout << "FAIL: " << argv[1] << ": " << error << "\n";
    return 1;
  }
  std::ifstream layout(argv[2]);
  std::string line;
  // The layout is in CSS pixels; the page line sets device pixels per CSS pixel, e.g. a 1280-wide
  // page in a 2560-wide screenshot gives 2. Plots listed before that line use 1.
  double scale = 1;
  bool ok = true;
  int plots = 0;
  while (std::getline(layout, line)) {
    std::istringstream f(line);
    std::string name;
    double x, y, w, h;
    if (!(f >> name)) continue;
    if (name == "page") {
      double pw, ph;
      f >> pw >> ph;
      scale = img.width / pw;
      const Ink all = inkIn(img, 0, 0, img.width, img.height);
      // Blank means under 0.5 % of pixels inked: fewer than 5,000 of 1,000,000.
      const bool blank = all.inked * 200 < all.pixels;
      std::cout << "page " << img.width << "x" << img.height << ": "
                << 100.0 * all.inked / all.pixels << " % inked" << (blank ? " - FAIL: blank" : "")
                << "\n";
      ok = ok && !blank;
      continue;
    }
    // A line without four numbers is skipped and not counted as a plot.
    if (!(f >> x >> y >> w >> h)) continue;
    ++plots;
    const Ink ink = inkIn(img, static_cast<int>(x * scale), static_cast<int>(y * scale),
                          static_cast<int>(w * scale), static_cast<int>(h * scale));
    // A plot draws its frame, ticks and text (ink) and coloured marks; a missing picture
    // leaves at most a small broken-image sign.
    const bool there = ink.inked * 100 >= ink.pixels && ink.coloured >= 20;
    // max keeps the percentage defined when the rectangle falls outside the image.
    std::cout << name << ": " << 100.0 * ink.inked / std::max(1LL, ink.pixels) << " % inked, "
              << ink.coloured << " coloured pixels" << (there ? "" : " - FAIL: plot not there")
              << "\n";
    ok = ok && there;
  }
  if (plots == 0) {
    std::cout << "FAIL: no plots in the layout " << argv[2] << "\n";
    ok = false;
  }
  // Exit 0 when every check passed, 1 on any failure, and 2 for wrong usage above.
  return ok ? 0 : 1;
}
