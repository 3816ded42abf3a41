// The gene-coordinate table (.gen) read for plotting: identifier, chromosome, start, end.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace tavix {

struct GeneLocation {
  std::string chr;
  long long start = 0, end = 0;
};

// Reads every gene with usable coordinates (the coordinate rule of model/genecoords.h,
// and 0 <= start <= end; a later line for the same gene wins; others are left out).
// Prints an ERROR line and returns false when the file cannot be read or a start or end
// is no whole number. With `only` set, keeps just that gene.
bool readGeneTable(const std::string& path, std::unordered_map<std::string, GeneLocation>& genes,
                   std::string_view only = {});

}  // namespace tavix
