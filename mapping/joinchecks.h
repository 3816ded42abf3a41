// How well the mapping inputs join: genes that find coordinates, gene chromosomes that
// the marker table has, identifiers that name one row each. A join that fails silently
// gives results that look right, so each is reported once after loading.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "model/gene.h"
#include "model/marker.h"

namespace tavix {

// An error when no gene of the expression table found coordinates, a warning when fewer
// than half did; false after the error.
bool checkCoordinatesFound(const std::vector<Gene>& genes, const std::string& expressionFile,
                           const std::string& coordinateFile);

// One warning naming the gene identifiers that more than one expression row carries.
void warnRepeatedGenes(const std::vector<Gene>& genes, const std::string& expressionFile,
                       bool laterKept);

// One warning naming the marker names that more than one row of the table carries.
void warnRepeatedMarkers(const std::vector<Marker2>& markers, const std::string& markerFile);

// A warning when genes lie on chromosomes that are no marker chromosome: every gene
// (the "chr1" against "1" trap) or some of them. `markerChrs` holds the chromosomes of
// the marker table, `firstMarkerChr` that of its first marker.
void warnAbsentChromosomes(const std::vector<Gene>& genes,
                           const std::unordered_set<std::string>& markerChrs,
                           const std::string& firstMarkerChr, const std::string& coordinateFile,
                           const std::string& markerFile);

// The same over the markers held.
void warnAbsentChromosomes(const std::vector<Gene>& genes, const std::vector<Marker2>& markers,
                           const std::string& coordinateFile, const std::string& markerFile);

}  // namespace tavix
