// Readers of the three input tables of association mapping: expression (.exp), gene
// coordinates (.gen) and located markers (.lmar). Each skips its header line and lines
// with an empty identifier (counted in `skipped` when given); a line lacking the tabs
// its format needs, an expression value that is not a number, an unreadable file or a
// failed read prints "\nERROR: ..." (so that it starts a line after a step line) and
// makes the reader return false.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/gene.h"
#include "model/marker.h"
#include "util/repeatednames.h"
#include "util/skippedrows.h"

// Calls fn(identifier, values) for each gene line in file order; values is a scratch
// buffer the callee may take over.
bool forEachExpressionLine(const std::string& path,
                           const std::function<void(std::string_view, std::vector<double>&)>& fn,
                           SkippedRows* skipped = nullptr);

// The sample names of the expression table: its header's fields after the first.
bool readExpressionSamples(const std::string& path, std::vector<std::string>& samples);

// The sample names of the located marker table: its header's fields after the fourth.
bool readLocatedMarkerSamples(const std::string& path, std::vector<std::string>& samples);

// Appends one Gene per line of the expression table, in file order.
bool readExpressionTable(const std::string& path, std::vector<Gene>& genes,
                         SkippedRows* skipped = nullptr);

// Identifier -> the rest of its line (a later line for the same identifier wins; such
// identifiers are counted in `repeated` when given).
bool readCoordinateTable(const std::string& path, std::map<std::string, std::string>& coords,
                         SkippedRows* skipped = nullptr, RepeatedNames* repeated = nullptr);

// Sets the coordinates of every gene whose coordinate text splits into exactly three
// fields (chromosome, start, end); the others keep none.
void attachCoordinates(std::vector<Gene>& genes, const std::map<std::string, std::string>& coords);

// Appends one Marker2 per line of the located marker table, in file order; the lines are
// parsed on `threads` threads, with the result of one. Rows without an identifier are
// counted in `skipped`.
bool readLocatedMarkers(const std::string& path, std::vector<Marker2>& markers, int threads = 1,
                        SkippedRows* skipped = nullptr);

// Calls fn(marker) for each line of the located marker table, in file order, holding one
// marker at a time; fn returns false to stop the reading (the reader then returns false).
bool forEachLocatedMarker(const std::string& path, const std::function<bool(Marker2&&)>& fn,
                          SkippedRows* skipped = nullptr);
