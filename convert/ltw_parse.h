// Parsing pass of the long-to-wide conversion: the optional sample and marker
// lists, and the long table streamed into one working file per sample.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/ltw_workfiles.h"

namespace tavix {

// Column numbers (from 1) of the long table's six used fields.
struct LtwColumns {
  int sample, marker, chr, pos, a1, a2;
  int maxColumn() const;
};

// Calls add(id) for the first field of every line after the header line whose first
// field is not empty; a file that cannot be opened gives none. False after a printed
// read failure (such as a corrupt compressed file).
bool ltwReadIdList(const std::string& path, const std::function<void(std::string_view)>& add);

// The numbers of the long table's lines (after the header lines) that give `sample` a
// record of `marker`, at most `limit` of them; for error messages.
std::vector<long long> ltwFindLines(const std::string& input, int headerLines,
                                    const LtwColumns& cols, std::string_view sample,
                                    std::string_view marker, size_t limit);

// Runs the pass and returns the samples in column order (sample-list order under a
// sample filter, else order of first appearance). Prints its step lines; returns
// false after a reported error (the workspace then removes what was made).
bool ltwParsingPass(const std::string& input, int headerLines, const LtwColumns& cols,
                    const std::string& samplesFile, const std::string& markersFile,
                    LtwWorkspace& ws, std::vector<LtwSample>& order);

}  // namespace tavix
