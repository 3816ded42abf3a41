#include "convert/bedinput.h"

#include "util/console.h"
#include "util/inputerror.h"
#include "util/linereader.h"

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

bool isBedHeader(std::string_view line) {
  if (line.size() < 4 || line[0] != '#') return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return lower(line[1]) == 'c' && lower(line[2]) == 'h' && lower(line[3]) == 'r';
}

std::vector<std::string> bedSampleNames(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::vector<std::string> names;
  int column = 0;
  for (;;) {
    const size_t tab = line.find('\t');
    if (++column > kBedLeadingColumns) names.emplace_back(line.substr(0, tab));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return names;
}

bool readBedSamples(const std::string& path, SampleSource& source) {
  LineReader in(path);
  source.file = path;
  if (reportOpenFailure(in)) return false;
  std::string_view line;
  const bool got = in.next(line);
  if (reportReadFailure(in)) return false;
  if (!got || !isBedHeader(line)) {
    consoleLine("\nERROR: Line 1 of " + path +
                " is not the header of a BED expression table (it must start with #chr).");
    return false;
  }
  source.names = bedSampleNames(line);
  if (source.names.empty()) {
    consoleLine("\nERROR: The header of " + path + " names no sample after its four leading columns.");
    return false;
  }
  return checkUniqueSamples(source);
}
