// Readers of the located marker table (.lmar), text or binary (recognised by its first
// bytes; see model/markerfile.h). The text table: a header line, then identifier,
// chromosome, position, locus and one genotype code per sample a line. Rows with an
// empty identifier are skipped (counted in `skipped` when given); a line with fewer than
// five fields, a position or locus that is no whole number, an unreadable file or a
// failed read prints "\nERROR: ..." and makes the reader return false.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/marker.h"
#include "model/markerline.h"
#include "util/linereader.h"
#include "util/skippedrows.h"

namespace tavix {

// The sample names of the located marker table: its header's fields after the fourth.
bool readLocatedMarkerSamples(const std::string& path, std::vector<std::string>& samples);

// Which rows a reader stores, by chromosome and position; called on any thread. A keep
// that also answers for a range of positions lets the reader of the binary table pass
// over whole blocks.
class MarkerKeep {
 public:
  using Row = std::function<bool(std::string_view chr, int position)>;
  using Range = std::function<bool(std::string_view chr, int lo, int hi)>;
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, MarkerKeep>>>
  MarkerKeep(F row) : row_(std::move(row)) {}  // NOLINT: a plain function converts
  MarkerKeep(Row row, Range range) : row_(std::move(row)), range_(std::move(range)) {}

  bool operator()(std::string_view chr, int position) const { return row_(chr, position); }
  // False only when no position from lo to hi of chr is kept.
  bool mayKeep(std::string_view chr, int lo, int hi) const {
    return !range_ || range_(chr, lo, hi);
  }
  const Row& row() const { return row_; }

 private:
  Row row_;
  Range range_;
};

// Appends one Marker2 per line of the located marker table, in file order; the lines are
// parsed on `threads` threads, with the result of one. With `keep`, only the rows it
// keeps are stored; the others are checked up to their locus, their codes never parsed.
bool readLocatedMarkers(const std::string& path, std::vector<Marker2>& markers, int threads = 1,
                        SkippedRows* skipped = nullptr, const MarkerKeep* keep = nullptr);

// What a reader does with one line of the located marker table.
enum class MarkerRow { kUse, kSkip, kStop };
// Splits a line of `in` into f: kSkip for a blank line or a row without identifier
// (counted in `skipped` when given), kStop after printing the error of a short line or a
// bad number.
MarkerRow readMarkerRow(const LineReader& in, std::string_view line, MarkerLine& f,
                        SkippedRows* skipped);

// Calls fn(marker) for each line of the located marker table, in file order, holding one
// marker at a time; fn returns false to stop the reading (the reader then returns false).
bool forEachLocatedMarker(const std::string& path, const std::function<bool(Marker2&&)>& fn,
                          SkippedRows* skipped = nullptr);

}  // namespace tavix
