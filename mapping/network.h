// Interaction network of genes: an undirected relation read from a tab-separated
// table of identifier pairs, each gene's partners kept once in order of first appearance.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "util/skippedrows.h"

namespace tavix {

class InteractionNetwork {
 public:
  // Makes a and b partners of each other; equal identifiers and known pairs add nothing.
  void addPair(std::string_view a, std::string_view b);

  // Applies the table's line rule: exactly two fields (the last without one trailing
  // '\r') that differ form a pair; every other line is ignored, and a line of one or
  // of three or more fields is counted in `skipped` when given (a blank line is none).
  void addLine(std::string_view line, SkippedRows* skipped = nullptr);

  // Partners of id in order of first appearance; empty when id has none.
  const std::vector<std::string>& partners(const std::string& id) const;

  // Number of identifiers that have at least one partner.
  size_t geneCount() const { return index_.size(); }

 private:
  int idOf(std::string_view id);

  std::map<std::string, int, std::less<>> index_;
  std::vector<std::vector<std::string>> partners_;
  std::unordered_set<uint64_t> pairs_;  // (a << 32) | b for every directed pair held
};

// Reads a network table: the first line is a header and is skipped whole. A file that
// cannot be opened or read prints "\nERROR: ..." and gives false.
bool readNetwork(const std::string& path, InteractionNetwork& net, SkippedRows* skipped = nullptr);

}  // namespace tavix
