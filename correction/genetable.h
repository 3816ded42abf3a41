// The per-gene table of ciseqtl -pout as egenes reads it: every row kept as written,
// with the gene, its beta shapes and GenePval found by column name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavix {

// One gene: what the table says, then what egenes finds.
struct GeneRow {
  std::string line;  // as read, without line end
  std::string id;
  double p = -1;  // GenePval; -1: no test
  bool fitted = false;
  double a = 0, b = 0;  // beta shapes when fitted
  double q = -1;
  double threshold = -1;  // nominal p-value threshold; -1: none
  bool egene = false;
  bool paired = false;  // has a row in the pairs table
};

// Gene identifiers to positions, looked up by string_view without a copy.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using GeneIndex = std::unordered_map<std::string, size_t, StringHash, std::equal_to<>>;

// Reads the table into header (its first line) and genes, in order. The header must
// start with Gene, end with GenePval and hold BetaShape1 and BetaShape2. A GenePval that
// is no test (-1) leaves p at -1. False after a printed "ERROR: ..." line: a missing or
// empty file, another header, a row with another field count, shapes that are not two
// positive numbers or both NA, a GenePval above 1, a repeated gene.
bool readGeneTable(const std::string& file, std::string& header, std::vector<GeneRow>& genes);

}  // namespace tavix
