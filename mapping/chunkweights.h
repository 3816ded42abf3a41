// Tests per gene of each mapping command, in the order its engine visits the genes:
// the weights the chunk planner balances.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mapping/markerindex.h"
#include "mapping/transloop.h"
#include "model/gene.h"
#include "model/marker.h"

namespace tavix {

// cis: the passing markers the gene's cis scan reaches.
std::vector<uint64_t> cisTestCounts(const std::vector<Gene>& genes,
                                    const std::vector<Marker2>& markers,
                                    const StartMarkerIndex& index, const std::vector<char>& passes,
                                    int window);

// trans: the passing markers outside the gene's cis window, counted without visiting
// them (binary search in each chromosome's sorted positions). chrId gives the number
// passing.chr uses for a chromosome text, -1 for one no marker carries.
std::vector<uint64_t> transTestCounts(const std::vector<Gene>& genes,
                                      const std::function<int(const std::string&)>& chrId,
                                      const PassingMarkers& passing, int window);

// htrans: the window gene's markers times one test for itself and one per partner.
std::vector<uint64_t> htransTestCounts(const std::vector<Gene>& genes,
                                       const std::vector<Marker2>& markers,
                                       const StartMarkerIndex& index,
                                       const std::vector<char>& passes, int window,
                                       const std::vector<std::vector<uint32_t>>& partners);

}  // namespace tavix
