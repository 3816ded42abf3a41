// Pairwise linkage disequilibrium from unphased genotypes: maximum-likelihood estimate
// of the frequency of the haplotype carrying both major alleles.
#pragma once

#include <cstddef>

namespace tavix {

class Marker;

// Allele frequencies held fixed and the 3 x 3 genotype-pair table of the likelihood.
// Rows: copies of the first marker's major allele (2, 1, 0); columns likewise for the
// second marker.
struct logLParams {
  double majorProb1;
  double majorProb2;
  double pairCounts[9];
};

// Negative log-likelihood of the haplotype frequency x.
double logLikelihood(double x, const logLParams& P);

// Copies of the major allele in a genotype: -3 missing, 1 heterozygote, 2 major, else 0.
int countMajor(const short& major, const short& code);

// D' (measure 'D') or r^2 (measure 'R') between two markers; 0 for any other letter
// or when the markers cannot be compared.
double computeLD(const Marker& m1, const Marker& m2, char measure);

// What the estimate reads of a marker.
struct LDMarkerView {
  const short* codes;
  size_t size;
  short major;
  double majorProb;
  bool biAllelic;
};

// computeLD on plain views; computeLD hands its markers' fields to it.
double computeLDView(const LDMarkerView& a, const LDMarkerView& b, char measure);

// Steps after the table: the estimate with frequencies pA, pB held fixed, turned into
// the measure. counts is the genotype-pair table in the order of logLParams.
double estimateFromTable(double pA, double pB, const unsigned counts[9], char measure);

}  // namespace tavix
