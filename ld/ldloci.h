// Engine of the command ldloci: groups the markers of each chromosome into loci of
// high linkage disequilibrium and writes the located marker table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/marker.h"
#include "model/markerfile.h"
#include "util/setting.h"

namespace tavix {

class ProgressBar;

// Settings of ldloci; the initial values are the defaults.
struct LDLociSettings {
  std::string inputFile;
  std::string outputFile = "default.lmar";
  double cutoff = 0;       // least LD value for joining a locus
  char type = 'G';         // genotype coding: G nucleotides, A A/B alleles
  char measure = 'R';      // R r-squared, D D'
  int bplim = 1000000000;  // distance limit from a locus's first marker
  Setting<MarkerFormat> format{MarkerFormat::kText, "text"};  // form of the table written
};

// Returns 0 on success, 1 after a reported error.
int locateLDLoci(const LDLociSettings& s);

// True for the texts that mark a missing genotype on purpose: an empty field, "NA", or
// a text of '-', '.', '0', 'N' and '?' alone (`--`, `00`, `NN`, `..`).
bool isMissingMark(std::string_view text);

// Grows the loci of one chromosome group in file order, numbering them from `locus`
// (left one past the last); advances `bar`, when given, once per marker. Returns the
// number of pairwise estimates made.
long long locateGroup(std::vector<Marker>& group, double cutoff, char measure, int bplim,
                      int& locus, ProgressBar* bar);

// The same with computeLD on the markers themselves: the reference for locateGroup,
// which estimates on bit masks.
long long locateGroupPlain(std::vector<Marker>& group, double cutoff, char measure, int bplim,
                           int& locus, ProgressBar* bar);

}  // namespace tavix
