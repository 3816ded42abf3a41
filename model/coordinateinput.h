// Reader of the gene-coordinate table (.gen): a header line, then a gene identifier with
// chromosome, start and end a line. Lines with an empty identifier are skipped (counted
// in `skipped` when given); a start or end that is no whole number, an unreadable file
// or a failed read prints "\nERROR: ..." and makes the reader return false.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/gene.h"
#include "util/repeatednames.h"
#include "util/skippedrows.h"

namespace tavix {

// Identifier -> the rest of its line (a later line for the same identifier wins; such
// identifiers are counted in `repeated` when given).
bool readCoordinateTable(const std::string& path, std::map<std::string, std::string>& coords,
                         SkippedRows* skipped = nullptr, RepeatedNames* repeated = nullptr);

// Sets the coordinates of every gene whose coordinate text splits into exactly three
// fields (chromosome, start, end); the others keep none.
void attachCoordinates(std::vector<Gene>& genes, const std::map<std::string, std::string>& coords);

}  // namespace tavix
