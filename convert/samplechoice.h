// Which sample columns of a genotype or expression file are kept, and in which order:
// all of them, those of a sample list, or those shared with another file by name.
#pragma once

#include <string>
#include <vector>

namespace tavix {

// The sample names of one file, in its column order.
struct SampleSource {
  std::string file;
  std::vector<std::string> names;
};

// False after "ERROR: Give -samples or -match, not both." when both are set.
bool sampleOptionsAgree(const std::string& samplesFile, const std::string& matchFile);

// Every column, in file order.
std::vector<int> allColumns(const SampleSource& source);

// Reads a sample list: a header line, then one identifier a line (its first
// tab-separated field; blank lines skipped). False after a printed error (unreadable,
// no identifier, an identifier listed twice).
bool readSampleList(const std::string& path, std::vector<std::string>& ids);

// Column indices of the listed samples, in the list's order; false after an error
// naming the listed samples the file lacks.
bool pickListedSamples(const SampleSource& source, const std::string& listFile,
                       const std::vector<std::string>& ids, std::vector<int>& columns);

// Column indices in `source` of the samples present in both files, in the genotype
// file's order (`genotypes` is the VCF or BCF side, either `source` or `other`). Prints
// the samples each file loses, by name. False after an error when none is shared.
bool matchSamples(const SampleSource& source, const SampleSource& other, bool sourceIsGenotypes,
                  std::vector<int>& columns);

// An error naming the first sample that occurs twice in a file's header; false then.
bool checkUniqueSamples(const SampleSource& source);

}  // namespace tavix
