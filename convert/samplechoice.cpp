/*
 * Decides which sample columns of a file are kept: all of them, a sample list's entries in list
 * order, or the names shared with a second file in the genotype file's order. Name lookups go
 * through maps from name to column index built by positions. Problems are reported on the console,
 * and the bool functions then return false; dropped samples are listed as notes.
 */
#include "convert/samplechoice.h"

#include <unordered_map>
#include <unordered_set>

#include "util/console.h"
#include "util/error.h"
#include "util/fields.h"
#include "util/inputerror.h"
#include "util/linereader.h"

namespace tavix {

namespace {

// emplace keeps the first index of a repeated name, so a later duplicate maps to its earliest
// column; checkUniqueSamples is the separate check that rejects duplicates.
std::unordered_map<std::string, int> positions(const std::vector<std::string>& names) {
  std::unordered_map<std::string, int> at;
  for (size_t i = 0; i < names.size(); ++i) at.emplace(names[i], static_cast<int>(i));
  return at;
}

// "NAME1, NAME2, ..." of the given names.
std::string joinNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) {
    if (!text.empty()) text += ", ";
    text += n;
  }
  return text;
}

void reportDropped(const SampleSource& from, const SampleSource& missingIn,
                   const std::vector<std::string>& dropped) {
  // Nothing is printed when a file loses no sample.
  if (dropped.empty()) return;
  consoleLine("Samples of " + from.file + " not in " + missingIn.file + ", dropped (" +
              std::to_string(dropped.size()) + "): " + joinNames(dropped));
}

}  // namespace

// An empty path means the option was not given; both may be absent, but setting both is an error.
bool sampleOptionsAgree(const std::string& samplesFile, const std::string& matchFile) {
  if (samplesFile.empty() || matchFile.empty()) return true;
  consoleLine(errorText("Give -samples or -match, not both."));
  return false;
}

std::vector<int> allColumns(const SampleSource& source) {
  std::vector<int> columns(source.names.size());
  for (size_t i = 0; i < columns.size(); ++i) columns[i] = static_cast<int>(i);
  return columns;
}

bool readSampleList(const std::string& path, std::vector<std::string>& ids) {
  LineReader in(path);
  if (!in.isOpen()) {
    consoleBreakLine(errorText("Cannot open sample list " + path + "."));
    return false;
  }
  std::unordered_set<std::string> seen;
  std::string_view line;
  // The first line is a header and is skipped; an empty file yields no line and ends at the "names
  // no sample" error below.
  if (in.next(line)) {  // header
    while (in.next(line)) {
      const std::string_view id = firstField(line);
      if (id.empty()) continue;
      if (!seen.emplace(id).second) {
        consoleBreakLine(errorText(linePlace(path, in.lineNumber()) + " lists sample " +
                                   std::string(id) + " a second time."));
        return false;
      }
      ids.emplace_back(id);
    }
  }
  // Checked before the emptiness test, so a read failure is reported as such and not as an empty
  // list.
  if (reportReadFailure(in)) return false;
  if (ids.empty()) {
    consoleBreakLine(
        errorText("Sample list " + path + " names no sample (its first line is a header)."));
    return false;
  }
  return true;
}

bool pickListedSamples(const SampleSource& source, const std::string& listFile,
                       const std::vector<std::string>& ids, std::vector<int>& columns) {
  const auto at = positions(source.names);
  std::vector<std::string> absent;
  columns.clear();
  // Every absent id is collected before failing, so one message names all of them, e.g. "2
  // sample(s) ... S7, X."; columns then holds only the ids that were found.
  for (const std::string& id : ids) {
    const auto it = at.find(id);
    if (it == at.end()) absent.push_back(id);
    else columns.push_back(it->second);
  }
  if (absent.empty()) return true;
  consoleBreakLine(errorText(std::to_string(absent.size()) + " sample(s) of " + listFile +
                             " do not occur in " + source.file + ": " + joinNames(absent) + "."));
  return false;
}

bool matchSamples(const SampleSource& source, const SampleSource& other, bool sourceIsGenotypes,
                  std::vector<int>& columns) {
  // The roles are fixed here so the kept order always follows the genotype file while the indices
  // always point into source.
  const SampleSource& genotypes = sourceIsGenotypes ? source : other;
  const SampleSource& expression = sourceIsGenotypes ? other : source;
  const auto inGenotypes = positions(genotypes.names);
  const auto inExpression = positions(expression.names);
  const auto inSource = positions(source.names);

  std::vector<std::string> onlyGenotypes, onlyExpression;
  columns.clear();
  for (const std::string& name : genotypes.names) {
    // The index is taken in source, not in genotypes: with genotypes S1 S2 S3 S4 and source S4 S9
    // S2 S1, the shared S1, S2, S4 give 3, 2, 0.
    if (inExpression.count(name)) columns.push_back(inSource.at(name));
    else onlyGenotypes.push_back(name);
  }
  for (const std::string& name : expression.names)
    if (!inGenotypes.count(name)) onlyExpression.push_back(name);

  // Both directions are reported before the emptiness check, so with no shared name every sample
  // of both files is listed as dropped before the error.
  reportDropped(genotypes, expression, onlyGenotypes);
  reportDropped(expression, genotypes, onlyExpression);
  if (columns.empty()) {
    consoleBreakLine(
        errorText(genotypes.file + " and " + expression.file + " share no sample name."));
    return false;
  }
  consoleLine("Samples matched by name: " + std::to_string(columns.size()) +
              " kept, in the order of " + genotypes.file + ".");
  return true;
}

bool checkUniqueSamples(const SampleSource& source) {
  std::unordered_set<std::string> seen;
  for (const std::string& name : source.names) {
    if (seen.insert(name).second) continue;
    consoleBreakLine(errorText("Sample " + name + " occurs twice in " + source.file + "."));
    return false;
  }
  return true;
}

}  // namespace tavix
