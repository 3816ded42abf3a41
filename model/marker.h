// One genetic marker: genotype codes per sample (0 or below missing, 1 heterozygous,
// 2 and above one homozygous class each), held packed, and the summary values derived
// from them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/chromname.h"
#include "model/codecounts.h"
#include "model/packedcodes.h"

namespace tavix {

class Marker {
 public:
  Marker();
  // Genotype texts coded by strtointvect ('A' A/B coding, 'G' nucleotide coding).
  Marker(const std::vector<std::string>& genotypes, char coding, const std::string& id,
         const std::string& chr, const int& position, const int& locus);
  Marker(const std::vector<std::string>& genotypes, char coding, const std::string& id,
         const std::string& chr, const int& position);
  // Genotype codes taken as they are.
  Marker(const std::vector<short>& codes, const std::string& id, const std::string& chr,
         const int& position, const int& locus);
  Marker(const std::vector<short>& codes, const std::string& id, const std::string& chr,
         const int& position);
  ~Marker() = default;
  Marker(const Marker&) = default;
  Marker& operator=(const Marker&) = default;
  Marker(Marker&&) = default;
  Marker& operator=(Marker&&) = default;

  // Derives major, biAllelic and majorProb from the genotype codes.
  void setParameters();

  // The genotype codes, packed.
  const PackedCodes& codes() const { return codes_; }
  // The codes for gatherPackedCodes, which moves their bytes and never their values.
  PackedCodes& codesToGather() { return codes_; }
  // The genotype codes unpacked into a new vector (tests and plain references).
  std::vector<short> returnGenotypes() const { return codes_.unpack(); }
  bool returnBiAllelic() const { return biAllelic; }
  std::string returnMarkerID() const { return markerID; }
  std::string returnMarkerChr() const { return *markerChr; }
  int returnMarkerPosition() const { return markerPosition; }
  int returnMarkerLocus() const { return markerLocus; }
  short returnMajor() const { return major; }
  float returnMajorProb() const { return majorProb; }

  // Stores the locus number and nothing else.
  void setMarkerLocus(const int& locus) { markerLocus = locus; }

  // Identifier and chromosome without a copy, for hot loops.
  const std::string& markerIDRef() const { return markerID; }
  const std::string& markerChrRef() const { return *markerChr; }

 protected:
  // Sets the fields without deriving anything, so a derived class derives once.
  struct NoDerive {};
  Marker(NoDerive, PackedCodes&& codes, std::string_view id, std::string_view chr, int position,
         int locus);

  // Steps shared by both classes; fills major, biAllelic, majorProb from the counts.
  void deriveMajor(const CodeCounts& c);

  PackedCodes codes_;
  std::string markerID;
  const std::string* markerChr = &internChromosome("");  // shared by every marker
  int markerPosition = -1;
  int markerLocus = 0;
  bool biAllelic = false;
  short major = 0;
  float majorProb = 0;
};

// A marker with the quality values the association engines filter on.
class Marker2 : public Marker {
 public:
  Marker2() = default;
  Marker2(const std::vector<short>& codes, const std::string& id, const std::string& chr,
          const int& position, const int& locus);
  // Takes the packed codes over without a copy.
  Marker2(PackedCodes&& codes, const std::string& id, const std::string& chr, int position,
          int locus);
  // Takes the packed codes over with their counts, made where the codes were checked.
  Marker2(PackedCodes&& codes, const CodeCounts& counts, std::string_view id, std::string_view chr,
          int position, int locus);
  ~Marker2() = default;
  Marker2(const Marker2&) = default;
  Marker2& operator=(const Marker2&) = default;
  Marker2(Marker2&&) = default;
  Marker2& operator=(Marker2&&) = default;

  // As Marker::setParameters, plus minorProb, callRate and hwChi2.
  void setParameters();

  float returnMinorProb() const { return minorProb; }
  float returnCallRate() const { return callRate; }
  float returnHWChi2() const { return hwChi2; }

 private:
  void setParameters(const CodeCounts& c);

  float minorProb = 0;
  float callRate = 0;
  float hwChi2 = 0;
};

}  // namespace tavix
