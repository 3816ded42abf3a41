// Option table of merge.
#include "app/commands.h"
#include "chunk/merge.h"

namespace tavix {

namespace {

// Only -list is required; -out falls back to the default MergeSettings starts with.
std::vector<Option> mergeOptions(tavix::MergeSettings& s) {
  return {
      required(textOption("-list", s.listFile, "chunk tables to join, one name a line")),
      textOption("-out", s.resultFile,
                 "merged result table to write, .res (its test count: FILE.ntests)"),
  };
}

// Adapter of mergeChunks to the form bindCommand takes.
int runMerge(const tavix::MergeSettings& s) { return tavix::mergeChunks(s); }

}  // namespace

// An empty -list stops the command with "Supply input filename."
Command mergeCommand() {
  return {"merge", "Join the result tables of a chunked mapping run into the single run's table.",
          "chunk merging", "Supply input filename.", bindCommand(mergeOptions, runMerge)};
}

}  // namespace tavix
