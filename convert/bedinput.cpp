#include "convert/bedinput.h"

#include <initializer_list>

#include "util/console.h"
#include "util/error.h"
#include "util/fields.h"
#include "util/inputerror.h"
#include "util/linereader.h"

namespace tavix {

// Worked examples: "-1.5e+3" gives sign, digit, point, digit (mantissa 2), then an exponent sign
// and a digit, and ends true. ".5" and "5." pass, while "." (no mantissa digit), "1e" (no exponent
// digit) and "" fail.
bool isBedValue(std::string_view f) {
  size_t i = 0;
  const auto digits = [&] {
    size_t n = 0;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i, ++n;
    return n;
  };
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < f.size() && f[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < f.size() && (f[i] == 'e' || f[i] == 'E')) {
    ++i;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == f.size();
}

namespace {

bool equalsLower(std::string_view field, std::string_view lower) {
  if (field.size() != lower.size()) return false;
  for (size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    // Only ASCII A-Z are lowered, so `lower` must already be written in lower case.
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != lower[i]) return false;
  }
  return true;
}

bool isAnyOf(std::string_view field, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (equalsLower(field, n)) return true;
  return false;
}

// The first fields of a header line, enough to recognise its leading columns.
std::vector<std::string_view> leadingFields(std::string_view line, size_t most) {
  std::vector<std::string_view> fields;
  FieldCursor cursor(line);
  for (std::string_view f; fields.size() < most && cursor.next(f);) fields.push_back(f);
  return fields;
}

}  // namespace

int bedLeadingColumns(std::string_view line) {
  // Six fields at most: the four required columns plus gid and strand.
  const std::vector<std::string_view> f = leadingFields(line, 6);
  if (f.size() < 4 || !isAnyOf(f[0], {"#chr", "chr", "#chrom", "chrom"}) ||
      !equalsLower(f[1], "start") || !equalsLower(f[2], "end") ||
      !isAnyOf(f[3], {"id", "pid", "gene_id", "phenotype_id", "gene"}))
    return 0;
  size_t leading = 4;
  bool gid = false, strand = false;
  // gid and strand are each taken once, in either order. "#chr start end pid gid strand S1" gives
  // 6, while a second gid stops the count and becomes a sample name.
  for (; leading < f.size(); ++leading) {
    if (!gid && equalsLower(f[leading], "gid")) gid = true;
    else if (!strand && equalsLower(f[leading], "strand")) strand = true;
    else break;
  }
  return static_cast<int>(leading);
}

std::vector<std::string> bedSampleNames(std::string_view line, int leading) {
  std::vector<std::string> names;
  int column = 0;
  forEachField(line, [&](std::string_view f) {
    // column counts from 1, so every field past the first `leading` is a sample.
    if (++column > leading) names.emplace_back(f);
  });
  return names;
}

bool readBedSamples(const std::string& path, SampleSource& source, int* leading) {
  LineReader in(path);
  source.file = path;
  if (reportOpenFailure(in)) return false;
  std::string_view line;
  const bool got = in.next(line);
  if (reportReadFailure(in)) return false;
  // An empty file gives no line and is refused like an unrecognised header.
  const int columns = got ? bedLeadingColumns(line) : 0;
  if (columns == 0) {
    std::string shown;
    // Up to four of the line's fields are quoted in the message; for an empty file the list is
    // empty.
    for (std::string_view f : leadingFields(got ? line : std::string_view(), 4))
      shown += (shown.empty() ? "'" : ", '") + std::string(f) + "'";
    consoleBreakLine(
        errorText("Line 1 of " + path +
                  " is not the header of a BED expression table: its leading columns (" + shown +
                  ") must be chr or #chr, start, end, the identifier (id, pid, gene_id, "
                  "phenotype_id or gene), then optionally gid and strand."));
    return false;
  }
  if (leading) *leading = columns;
  source.names = bedSampleNames(line, columns);
  if (source.names.empty()) {
    consoleBreakLine(errorText("The header of " + path + " names no sample after its " +
                               std::to_string(columns) + " leading columns."));
    return false;
  }
  return checkUniqueSamples(source);
}

}  // namespace tavix
