// LD of a region's markers with its lead marker, for the colours of the regional plot:
// r² from the genotypes of the located marker table, by the estimate ldloci uses for
// -measure R, and the bins it is drawn in.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace tavix {

// r² bins from the top: 0 holds 0.8 to 1, then 0.6, 0.4, 0.2, and 4 below 0.2.
constexpr int kR2Bins = 5;
constexpr int kNoGenotypes = kR2Bins;  // the bin of markers without genotypes
constexpr double kR2Edges[kR2Bins - 1] = {0.8, 0.6, 0.4, 0.2};

// The bin of an r² value (NaN: kNoGenotypes).
int r2Bin(double r2);

// Legend text of a bin ("0.8–1", "< 0.2", "no genotypes").
std::string r2BinLabel(int bin);

// The bin as the file's data attribute: "0.8-1", ..., "0-0.2", "none".
std::string r2BinData(int bin);

// Marker name -> r² with the lead marker, for the names it is given.
class LeadLD {
 public:
  // Asks for a marker's r² (the lead's included).
  void want(std::string_view marker);
  // Reads the genotypes of the wanted markers from path and estimates each one's r² with
  // lead (NaN for a marker the table lacks). Prints an ERROR line and returns false when
  // the table cannot be read or lacks the lead.
  bool estimate(const std::string& path, const std::string& lead);
  // The bin of a marker (kNoGenotypes when unknown).
  int bin(std::string_view marker) const;

 private:
  std::unordered_map<std::string, double> r2_;
  mutable std::string key_;  // lookups without an allocation per row
};

}  // namespace tavix
