/*
 * Reads tab-separated result tables. open finds the needed columns by header name and builds a
 * role for every column up to the last needed one. parse cuts each data line only that far,
 * filling a ResultRow with views into the line. readAll reopens the file for each pass, skips the
 * header and blank lines, and hands every parsed row to a function pointer, which forEachRow wraps
 * around any callable.
 */
#include "plot/resulttable.h"

#include <vector>

#include "util/console.h"
#include "util/error.h"
#include "util/fields.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/pvaluefield.h"
#include "util/strictnum.h"

namespace tavix {

PKind classifyP(std::string_view field, double& p) {
  switch (readPField(field, p)) {
    case PField::kTest:
      // A number that readPField takes as a test value becomes kOther above 1, kZero at exactly 0,
      // and kValid otherwise.
      return p > 1 ? PKind::kOther : p == 0 ? PKind::kZero : PKind::kValid;
    case PField::kNegative:
      // A negative number is kFailed only when it is exactly -1.
      return p == -1 ? PKind::kFailed : PKind::kOther;
    case PField::kNoNumber:
      break;
  }
  // Text that is not a number is kNA only when it is literally NA.
  return field == "NA" ? PKind::kNA : PKind::kOther;
}

bool parsePositionNumber(std::string_view text, long long& pos) {
  int v;
  // Positions are read through an int, so a value outside the int range is rejected like any
  // non-number.
  if (!wholeInt(text, v) || v < 0) return false;  // a plot has no place left of 0
  pos = v;
  return true;
}

bool rowPosition(std::string_view positions, long long& pos) {
  const size_t slash = positions.rfind('/');
  if (slash == std::string_view::npos) return parsePositionNumber(positions, pos);
  long long first, last;
  if (!parsePositionNumber(positions.substr(0, positions.find('/')), first) ||
      !parsePositionNumber(positions.substr(slash + 1), last))
    return false;
  // A list is placed at the midpoint of its first and last entries: 1000/1500/3000 gives 1000 +
  // 2000 / 2 = 2000. Middle entries are not parsed here.
  pos = first + (last - first) / 2;
  return true;
}

namespace {

std::vector<std::string_view> splitHeader(std::string_view line) {
  std::vector<std::string_view> names;
  for (std::string_view f; cutField(line, f);) names.push_back(f);
  // What remains after the last tab is the final name, so n tabs give n + 1 names.
  names.push_back(line);
  return names;
}

// Index of the first of the names present in the header, or -1.
int findColumn(const std::vector<std::string_view>& header,
               std::initializer_list<std::string_view> names) {
  // Candidates are tried in order, so an earlier name wins even when a later one lies further
  // left.
  for (std::string_view n : names)
    for (size_t i = 0; i < header.size(); ++i)
      if (header[i] == n) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::string readHeaderLine(LineReader& in, std::string_view& line) {
  if (!in.isOpen()) return openInputError(in.path());
  if (in.next(line)) return {};
  if (in.failed()) return readInputError(in.path(), in.failureReason());
  return errorText("Cannot read a header line from " + in.path() + ".");
}

bool ResultTable::open(const std::string& path, const std::string& pColumn,
                       const NeededColumns& need) {
  path_ = path;
  LineReader in(path);
  std::string_view line;
  if (const std::string error = readHeaderLine(in, line); !error.empty()) {
    consoleLine(error);
    return false;
  }
  // A trailing carriage return is dropped so that the last column's name still matches.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::vector<std::string_view> header = splitHeader(line);
  pval_ = pColumn.empty() ? findColumn(header, {"Pval", "IPval"}) : findColumn(header, {pColumn});
  if (pval_ < 0) {
    consoleLine(errorText(path + " has no p-value column " +
                          (pColumn.empty() ? std::string("Pval") : pColumn) + " in its header."));
    return false;
  }
  pName_ = std::string(header[pval_]);
  // In a network table the p-value column says whose expression was tested.
  const bool outer = pName_ == "OPval";
  gene_ = findColumn(header, {"Gene", outer ? "OGene" : "IGene"});
  geneChr_ = findColumn(header, {"GChr", outer ? "OGChr" : "IGChr"});
  markerChr_ = findColumn(header, {"MChr", "LChr"});
  position_ = findColumn(header, {"Position", "Positions"});
  locus_ = findColumn(header, {"Locus"});
  markerName_ = findColumn(header, {"Marker", "Markers"});
  const struct {
    bool needed;
    int column;
    const char* name;
  } checks[] = {{need.gene, gene_, "Gene"},        {need.geneChr, geneChr_, "GChr"},
                {need.marker, markerChr_, "MChr"}, {need.marker, position_, "Position"},
                {need.locus, locus_, "Locus"},     {need.markerName, markerName_, "Marker"}};
  // lastNeeded_ ends as the rightmost needed column, so parse stops cutting there and never looks
  // at later fields.
  lastNeeded_ = pval_;
  for (const auto& c : checks) {
    if (!c.needed) continue;
    if (c.column < 0) {
      consoleLine(errorText(path + " has no " + c.name + " column in its header."));
      return false;
    }
    if (c.column > lastNeeded_) lastNeeded_ = c.column;
  }
  // Columns that were found but are not needed are dropped, so parse neither fills nor checks
  // them.
  if (!need.gene) gene_ = -1;
  if (!need.geneChr) geneChr_ = -1;
  if (!need.marker) markerChr_ = position_ = -1;
  if (!need.locus) locus_ = -1;
  if (!need.markerName) markerName_ = -1;
  roles_.assign(lastNeeded_ + 1, Role::kNone);
  const std::pair<int, Role> placed[] = {{gene_, Role::kGene},
                                         {geneChr_, Role::kGeneChr},
                                         {markerChr_, Role::kMarkerChr},
                                         {position_, Role::kPosition},
                                         {locus_, Role::kLocus},
                                         {pval_, Role::kP},
                                         {markerName_, Role::kMarkerName}};
  for (const auto& [column, role] : placed)
    if (column >= 0) roles_[column] = role;
  return true;
}

bool ResultTable::parse(std::string_view line, long long lineNumber, ResultRow& row) const {
  auto fail = [&](const std::string& what) {
    consoleBreakLine(errorText(linePlace(path_, lineNumber) + " " + what));
    return false;
  };
  std::string_view pField, locusField;
  // Fields are cut in order up to lastNeeded_. A line that runs out earlier is rejected; extra
  // fields after it are ignored.
  for (int i = 0;; ++i) {
    std::string_view f;
    const bool more = cutField(line, f);
    // With no tab left, the rest of the line is the field.
    if (!more) f = line;
    switch (roles_[i]) {
      case Role::kP:
        pField = f;
        break;
      case Role::kGene:
        row.gene = f;
        break;
      case Role::kGeneChr:
        row.geneChr = f;
        break;
      case Role::kMarkerChr:
        row.markerChr = f;
        break;
      case Role::kPosition:
        row.positions = f;
        break;
      case Role::kLocus:
        locusField = f;
        break;
      case Role::kMarkerName:
        row.markers = f;
        break;
      case Role::kNone:
        break;
    }
    if (i == lastNeeded_) break;
    if (!more) return fail("has fewer tab-separated fields than the header names.");
  }
  row.kind = classifyP(pField, row.p);
  if (markerChr_ >= 0) {
    // A list is checked in full first, since rowPosition parses only its first and last entries.
    const bool listOk = row.positions.find('/') == std::string_view::npos ||
                        forEachPosition(row.positions, [](long long) {});
    if (!listOk || !rowPosition(row.positions, row.position))
      return fail("has a position that is not a number.");
  }
  if (locus_ >= 0 && !wholeInt(locusField, row.locus))
    return fail("has a locus that is not a number.");
  return true;
}

// Each call reopens the file and re-reads the header, so a table can be walked several times after
// open.
bool ResultTable::readAll(void (*call)(void*, const ResultRow&), void* ctx) const {
  LineReader in(path_);
  std::string_view line;
  if (const std::string error = readHeaderLine(in, line); !error.empty()) {
    consoleBreakLine(error);
    return false;
  }
  ResultRow row;
  while (in.next(line)) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines are skipped without a row, but the reader's line numbers still count them in
    // error messages.
    if (line.empty()) continue;
    if (!parse(line, in.lineNumber(), row)) return false;
    call(ctx, row);
  }
  if (in.failed()) {
    consoleBreakLine(readInputError(path_, in.failureReason()));
    return false;
  }
  return true;
}

}  // namespace tavix
