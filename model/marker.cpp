#include "model/marker.h"

#include <cstdint>
#include <map>
#include <utility>

#include "util/genotypecode.h"

namespace tavix {

Marker::Marker() = default;

Marker::Marker(const std::vector<std::string>& genotypes, char coding, const std::string& id,
               const std::string& chr, const int& position, const int& locus)
    : Marker(NoDerive{}, strtointvect(genotypes, coding), id, chr, position, locus) {
  Marker::setParameters();
}

Marker::Marker(const std::vector<std::string>& genotypes, char coding, const std::string& id,
               const std::string& chr, const int& position)
    : Marker(genotypes, coding, id, chr, position, 0) {}

Marker::Marker(const std::vector<short>& codes, const std::string& id, const std::string& chr,
               const int& position, const int& locus)
    : Marker(NoDerive{}, codes, id, chr, position, locus) {
  Marker::setParameters();
}

Marker::Marker(const std::vector<short>& codes, const std::string& id, const std::string& chr,
               const int& position)
    : Marker(codes, id, chr, position, 0) {}

Marker::Marker(NoDerive, std::vector<short> codes, const std::string& id, const std::string& chr,
               int position, int locus)
    : genotypes(std::move(codes)),
      markerID(id),
      markerChr(chr),
      markerPosition(position),
      markerLocus(locus) {}

Marker::Counts Marker::deriveMajor() {
  // Codes below kSmall are counted in arrays (four interleaved, so that runs of one
  // code do not wait on each other), larger ones in an ordered map; every array code
  // is smaller than every map code, so the walk below stays in ascending code order.
  constexpr int kSmall = 64, kBanks = 4;
  uint32_t banks[kBanks][kSmall] = {};
  std::map<short, long long> large;
  const short* codes = genotypes.data();
  const size_t size = genotypes.size();
  size_t i = 0;
  auto add = [&](int bank, short code) {
    if (static_cast<unsigned short>(code) < kSmall) {
      ++banks[bank][code];
    } else if (code > 0) {
      ++large[code];
    }  // negative codes are missing
  };
  for (; i + kBanks <= size; i += kBanks)
    for (int b = 0; b < kBanks; ++b) add(b, codes[i + b]);
  for (; i < size; ++i) add(0, codes[i]);
  long long small[kSmall];
  for (int code = 0; code < kSmall; ++code) {
    small[code] = 0;
    for (int b = 0; b < kBanks; ++b) small[code] += banks[b][code];
  }
  Counts c;
  c.h = small[1];
  for (int code = 1; code < kSmall; ++code) c.n += small[code];
  for (const auto& [code, count] : large) c.n += count;
  // Code 1 counts 0 here, so it stays the major only when no homozygote is present;
  // ties go to the smaller code.
  major = 1;
  c.majorCount = 0;
  for (int g = 2; g < kSmall; ++g) {
    if (small[g] > c.majorCount) {
      major = static_cast<short>(g);
      c.majorCount = small[g];
    }
  }
  for (const auto& [g, count] : large) {
    if (count > c.majorCount) {
      major = g;
      c.majorCount = count;
    }
  }
  biAllelic = true;
  if (c.n == 0) {
    biAllelic = false;
    majorProb = 0;
    return c;
  }
  majorProb = static_cast<float>(
      (2.0 * static_cast<double>(c.majorCount) + static_cast<double>(c.h)) /
      (2.0 * static_cast<double>(c.n)));
  if (c.majorCount == c.n) biAllelic = false;
  return c;
}

void Marker::setParameters() { deriveMajor(); }

Marker2::Marker2(const std::vector<short>& codes, const std::string& id, const std::string& chr,
                 const int& position, const int& locus)
    : Marker(NoDerive{}, codes, id, chr, position, locus) {
  Marker2::setParameters();
}

Marker2::Marker2(std::vector<short>&& codes, const std::string& id, const std::string& chr,
                 const int& position, const int& locus)
    : Marker(NoDerive{}, std::move(codes), id, chr, position, locus) {
  Marker2::setParameters();
}

void Marker2::setParameters() {
  const Counts c = deriveMajor();
  if (c.n == 0) {
    minorProb = callRate = hwChi2 = 0;
    return;
  }
  minorProb = 1.0f - majorProb;
  callRate = static_cast<float>(static_cast<double>(c.n) / static_cast<double>(genotypes.size()));
  // Homozygote counts follow from the allele frequency; a monomorphic marker
  // (q = 0) divides by zero and leaves a chi-square that is not a number.
  const double p = majorProb, q = minorProb;
  const double n = static_cast<double>(c.n), h = static_cast<double>(c.h);
  const double o1 = (2 * n * p - h) * 0.5, e1 = p * p * n;
  const double o2 = (2 * n * q - h) * 0.5, e2 = q * q * n;
  const double e3 = 2 * p * q * n;
  hwChi2 = static_cast<float>((o1 - e1) * (o1 - e1) / e1 + (o2 - e2) * (o2 - e2) / e2 +
                              (h - e3) * (h - e3) / e3);
}

}  // namespace tavix
