// Reads the result tables (.res, .lres, .cres) for plotting: columns are found by
// their header names, rows are handed out one at a time as views, without copies.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tavix {

// What a row's p-value field holds.
enum class PKind { kValid, kZero, kFailed, kNA, kOther };

// Classifies a p-value field and reads it into p (0 < p <= 1 for kValid).
PKind classifyP(std::string_view field, double& p);

// One data row; the views live until the next row.
struct ResultRow {
  std::string_view gene, geneChr, markerChr, positions;
  std::string_view markers;  // "/"-joined in an .lres table, in the order of positions
  long long position = 0;    // see rowPosition
  int locus = 0;
  double p = 0;
  PKind kind = PKind::kOther;
};

// The columns a plot needs; the p-value column is always needed.
struct NeededColumns {
  bool gene = false, geneChr = false, marker = false, locus = false;
  bool markerName = false;
};

// Position of a row: the marker's, or the middle of a locus's first and last marker.
// False when the text does not hold positions.
bool rowPosition(std::string_view positions, long long& pos);

// Calls f(pos) for every position of a "/"-joined list; false when one is not a number.
template <typename F>
bool forEachPosition(std::string_view positions, F&& f);

class ResultTable {
 public:
  // Reads the header and finds the columns; prints an ERROR line and returns false when
  // the file cannot be read or lacks a needed column. An empty pColumn picks Pval (IPval
  // in a network table).
  bool open(const std::string& path, const std::string& pColumn, const NeededColumns& need);

  // Calls f(const ResultRow&) for each data row (blank lines skipped); prints an ERROR
  // line naming the file and line and returns false on a row without the needed fields.
  template <typename F>
  bool forEachRow(F&& f) const;

  const std::string& path() const { return path_; }
  const std::string& pColumnName() const { return pName_; }

 private:
  // Cuts one line into the row; false (after the ERROR line) when fields are missing.
  bool parse(std::string_view line, long long lineNumber, ResultRow& row) const;
  bool readAll(void (*call)(void*, const ResultRow&), void* ctx) const;

  // What each column up to the last needed one holds.
  enum class Role : unsigned char {
    kNone,
    kP,
    kGene,
    kGeneChr,
    kMarkerChr,
    kPosition,
    kLocus,
    kMarkerName
  };
  std::vector<Role> roles_;
  std::string path_, pName_;
  int gene_ = -1, geneChr_ = -1, markerChr_ = -1, position_ = -1, locus_ = -1, pval_ = -1;
  int markerName_ = -1;
  int lastNeeded_ = 0;
};

template <typename F>
bool ResultTable::forEachRow(F&& f) const {
  using Fn = std::remove_reference_t<F>;
  return readAll([](void* ctx, const ResultRow& r) { (*static_cast<Fn*>(ctx))(r); },
                 const_cast<void*>(static_cast<const void*>(&f)));
}

// One position by the whole-number rule, 0 or more; false for anything else.
bool parsePositionNumber(std::string_view text, long long& pos);

class LineReader;
// The header line of a table the plot reads; empty on success, else the ERROR line: the
// file cannot be opened, has no line, or fails to read (the common reader wordings).
std::string readHeaderLine(LineReader& in, std::string_view& line);

template <typename F>
bool forEachPosition(std::string_view positions, F&& f) {
  for (;;) {
    const size_t slash = positions.find('/');
    long long pos;
    if (!parsePositionNumber(positions.substr(0, slash), pos)) return false;
    f(pos);
    if (slash == std::string_view::npos) return true;
    positions.remove_prefix(slash + 1);
  }
}

}  // namespace tavix
