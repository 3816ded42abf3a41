// The engine of the command merge: joins the result tables of a chunked mapping run
// into the table of the single run, after checking that every chunk is there once,
// complete and made from the same inputs and options.
#pragma once

#include <string>

namespace tavix {

// Settings of merge; the initial values are the defaults.
struct MergeSettings {
  std::string listFile;  // chunk tables, one name a line
  std::string resultFile = "default.res";
};

// NAME.ntests: the number of tests behind a merged table, for mtcorr/amtcorr -ntests.
std::string ntestsPath(const std::string& table);

// listFile names one chunk table a line (blank lines skipped, any order); writes outFile
// and its ntests file. Returns the exit status.
int mergeChunks(const std::string& listFile, const std::string& outFile);
inline int mergeChunks(const MergeSettings& s) { return mergeChunks(s.listFile, s.resultFile); }

}  // namespace tavix
