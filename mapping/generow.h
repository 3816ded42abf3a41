// The per-gene table of ciseqtl -permute: its header, its rows and the closing lines.
#pragma once

#include <cstddef>
#include <string>

#include "mapping/cispermute.h"
#include "model/gene.h"
#include "model/marker.h"

namespace tavix {

// Header of the per-gene table (no line feed follows it).
constexpr const char* kGeneResultHeader =
    "Gene\tGChr\tMarkers\tBestMarker\tMChr\tPosition\tLocus\tPval\tPermutations\tEmpPval\t"
    "BetaShape1\tBetaShape2\tGenePval";

// "Per-gene results were stored in NAME\n", a note on genes whose beta fit failed, "\n".
void printGeneResultsStored(const std::string& geneResultFile, long long fitFailures);

// Appends "\n" and the row of gene g with `markers` tested markers, best the best marker.
void appendGeneRow(std::string& buf, const Gene& g, size_t markers, const Marker2& best,
                   const GenePermutation& r);

}  // namespace tavix
