/*
 * Builds a genetic marker from genotype text or codes and derives summary values from counts of
 * those codes. Every public constructor first goes through the NoDerive constructor, which only
 * stores fields, and then derives once. Marker derives through deriveMajor, and Marker2 through
 * its own setParameters, which adds minor frequency, call rate and a Hardy-Weinberg chi-square.
 * One Marker2 constructor takes counts from its caller instead of counting the codes.
 */
#include "model/marker.h"

#include <utility>

#include "util/genotypecode.h"

namespace tavix {

Marker::Marker() = default;

Marker::Marker(const std::vector<std::string>& genotypes, char coding, const std::string& id,
               const std::string& chr, const int& position, const int& locus)
    : Marker(NoDerive{}, PackedCodes(strtointvect(genotypes, coding)), id, chr, position, locus) {
  // Derives only after the fields are set; the delegated constructor derives nothing, so this is
  // the one step that fills major, biAllelic and majorProb.
  Marker::setParameters();
}

Marker::Marker(const std::vector<std::string>& genotypes, char coding, const std::string& id,
               const std::string& chr, const int& position)
    : Marker(genotypes, coding, id, chr, position, 0) {}

Marker::Marker(const std::vector<short>& codes, const std::string& id, const std::string& chr,
               const int& position, const int& locus)
    : Marker(NoDerive{}, PackedCodes(codes), id, chr, position, locus) {
  Marker::setParameters();
}

Marker::Marker(const std::vector<short>& codes, const std::string& id, const std::string& chr,
               const int& position)
    : Marker(codes, id, chr, position, 0) {}

// Holds the chromosome as a pointer to its interned name rather than its own string.
Marker::Marker(NoDerive, PackedCodes&& codes, std::string_view id, std::string_view chr,
               int position, int locus)
    : codes_(std::move(codes)),
      markerID(id),
      markerChr(&internChromosome(chr)),
      markerPosition(position),
      markerLocus(locus) {}

void Marker::deriveMajor(const CodeCounts& c) {
  major = c.major;
  biAllelic = true;
  if (c.n == 0) {
    biAllelic = false;
    majorProb = 0;
    return;
  }
  // Major allele frequency is two alleles per major homozygote plus one per heterozygote, over two
  // per called sample; codes {2, 2, 3, 1, 0} give (2·2 + 1) / (2·4) = 0.625.
  majorProb = static_cast<float>(
      (2.0 * static_cast<double>(c.majorCount) + static_cast<double>(c.h)) /
      (2.0 * static_cast<double>(c.n)));
  // Every called sample is a major homozygote, so only one allele is seen.
  if (c.majorCount == c.n) biAllelic = false;
}

void Marker::setParameters() { deriveMajor(countCodes(codes_)); }

Marker2::Marker2(const std::vector<short>& codes, const std::string& id, const std::string& chr,
                 const int& position, const int& locus)
    : Marker(NoDerive{}, PackedCodes(codes), id, chr, position, locus) {
  Marker2::setParameters();
}

Marker2::Marker2(PackedCodes&& codes, const std::string& id, const std::string& chr, int position,
                 int locus)
    : Marker(NoDerive{}, std::move(codes), id, chr, position, locus) {
  Marker2::setParameters();
}

Marker2::Marker2(PackedCodes&& codes, const CodeCounts& counts, std::string_view id,
                 std::string_view chr, int position, int locus)
    : Marker(NoDerive{}, std::move(codes), id, chr, position, locus) {
  // Uses the counts as given, without recounting codes_, so they must describe exactly these
  // codes.
  setParameters(counts);
}

void Marker2::setParameters() { setParameters(countCodes(codes_)); }

void Marker2::setParameters(const CodeCounts& c) {
  deriveMajor(c);
  if (c.n == 0) {
    minorProb = callRate = hwChi2 = 0;
    return;
  }
  minorProb = 1.0f - majorProb;
  // The denominator includes missing codes as well: four called of five samples give 0.8.
  callRate = static_cast<float>(static_cast<double>(c.n) / static_cast<double>(codes_.size()));
  // Homozygote counts follow from the allele frequency; a monomorphic marker
  // (q = 0) divides by zero and leaves a chi-square that is not a number.
  const double p = majorProb, q = minorProb;
  const double n = static_cast<double>(c.n), h = static_cast<double>(c.h);
  // o1 reduces to the major homozygote count and o2 to all other homozygotes together; for {2, 2,
  // 3, 3}, o1 = o2 = 2, e1 = e2 = 1, e3 = 2 and h = 0 give 1 + 1 + 2 = 4.
  const double o1 = (2 * n * p - h) * 0.5, e1 = p * p * n;
  const double o2 = (2 * n * q - h) * 0.5, e2 = q * q * n;
  const double e3 = 2 * p * q * n;
  hwChi2 = static_cast<float>((o1 - e1) * (o1 - e1) / e1 + (o2 - e2) * (o2 - e2) / e2 +
                              (h - e3) * (h - e3) / e3);
}

}  // namespace tavix
