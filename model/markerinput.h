// Readers of the located marker table (.lmar): a header line, then identifier,
// chromosome, position, locus and one genotype code per sample a line. Rows with an
// empty identifier are skipped (counted in `skipped` when given); a line with fewer than
// five fields, a position or locus that is no whole number, an unreadable file or a
// failed read prints "\nERROR: ..." and makes the reader return false.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/marker.h"
#include "util/skippedrows.h"

namespace tavix {

// The sample names of the located marker table: its header's fields after the fourth.
bool readLocatedMarkerSamples(const std::string& path, std::vector<std::string>& samples);

// Which rows a reader stores, by chromosome and position; called on any thread.
using MarkerKeep = std::function<bool(std::string_view chr, int position)>;

// Appends one Marker2 per line of the located marker table, in file order; the lines are
// parsed on `threads` threads, with the result of one. With `keep`, only the rows it
// keeps are stored; the others are checked up to their locus, their codes never parsed.
bool readLocatedMarkers(const std::string& path, std::vector<Marker2>& markers, int threads = 1,
                        SkippedRows* skipped = nullptr, const MarkerKeep* keep = nullptr);

// Calls fn(marker) for each line of the located marker table, in file order, holding one
// marker at a time; fn returns false to stop the reading (the reader then returns false).
bool forEachLocatedMarker(const std::string& path, const std::function<bool(Marker2&&)>& fn,
                          SkippedRows* skipped = nullptr);

}  // namespace tavix
