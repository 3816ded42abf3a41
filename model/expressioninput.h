// Reader of the expression table (.exp): a header line, then a gene identifier and one
// value per sample a line. Lines with an empty identifier are skipped (counted in
// `skipped` when given); a line without a tab, a value that is not a number, an
// unreadable file or a failed read prints "\nERROR: ..." and makes the reader return
// false.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/gene.h"
#include "util/skippedrows.h"

namespace tavix {

// Calls fn(identifier, values) for each gene line in file order; values is a scratch
// buffer the callee may take over.
bool forEachExpressionLine(const std::string& path,
                           const std::function<void(std::string_view, std::vector<double>&)>& fn,
                           SkippedRows* skipped = nullptr);

// The sample names of the expression table: its header's fields after the first.
bool readExpressionSamples(const std::string& path, std::vector<std::string>& samples);

// Appends one Gene per line of the expression table, in file order. With `valuesAlike`,
// the genes but the first keep no values (they come later through fillExpressionValues)
// and *valuesAlike tells whether every line held as many as the first.
bool readExpressionTable(const std::string& path, std::vector<Gene>& genes,
                         SkippedRows* skipped = nullptr, bool* valuesAlike = nullptr);

// Sets the values of genes[i] for every i with want[i], the genes being those that
// readExpressionTable read from the same table.
bool fillExpressionValues(const std::string& path, std::vector<Gene>& genes,
                          const std::vector<char>& want);

}  // namespace tavix
