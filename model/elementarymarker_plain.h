// One row of the wide marker table while the rows are put into genomic order:
// identifier, chromosome, position and an opaque genotype text.
#pragma once

#include <string>

namespace tavix {

class ElementaryMarker {
 public:
  // Empty identifier and chromosome, position 0, genotype "--".
  ElementaryMarker();
  ElementaryMarker(const std::string& id, const std::string& chr, const int& position,
                   const std::string& genotype);
  ElementaryMarker(const ElementaryMarker&) = default;
  ElementaryMarker& operator=(const ElementaryMarker&) = default;
  virtual ~ElementaryMarker();

  std::string returnElementaryMarkerID() const { return elementaryMarkerID; }
  std::string returnElementaryMarkerChr() const { return elementaryMarkerChr; }
  int returnElementaryMarkerPosition() const { return elementaryMarkerPosition; }
  std::string returnElementaryMarkerGenotype() const { return elementaryMarkerGenotype; }

  // Genomic order: chromosome by compareString, then position. Identifier and
  // genotype never take part.
  bool operator<(const ElementaryMarker& b) const;
  bool operator<=(const ElementaryMarker& b) const;
  bool operator>(const ElementaryMarker& b) const;
  bool operator>=(const ElementaryMarker& b) const;
  // Same chromosome text and same position.
  bool operator==(const ElementaryMarker& b) const;
  bool operator!=(const ElementaryMarker& b) const;

 private:
  std::string elementaryMarkerID;
  std::string elementaryMarkerChr;
  int elementaryMarkerPosition;
  std::string elementaryMarkerGenotype;
};

}  // namespace tavix
