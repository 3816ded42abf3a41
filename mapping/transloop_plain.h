// The trans engines' pair loops written as plainly as their rules read, with the
// counting Kruskal-Wallis test: the reference the engines' fast paths are tested against.
#pragma once

#include <string>
#include <vector>

#include "mapping/network.h"
#include "model/gene.h"
#include "model/marker.h"

namespace tavix {

// Rows of the trans result table (each "\n" + seven fields): every gene against every
// marker outside its cis window that passes the filters.
std::string transRowsPlain(const std::vector<Gene>& genes, const std::vector<Marker2>& markers,
                           int window, float crmin, float mafmin, float hwchi2max);

// Rows of the hypothesis-driven table (each "\n" + ten fields): the markers of each
// window gene's cis scan against the window gene's partners.
std::string htransRowsPlain(const Transcriptome& genes, const InteractionNetwork& network,
                            const std::vector<Marker2>& markers, int window, float crmin,
                            float mafmin, float hwchi2max);

}  // namespace tavix
