/*
 * Implements ElementaryMarker's constructors and its comparisons. Each ordering operator lets a
 * chromosome difference found by compareString decide alone, and looks at position only on a tie.
 * == compares the chromosome text directly instead of through compareString. It therefore agrees
 * with < only where compareString returns 0 just for identical texts, which the tests check for
 * texts such as 1, 01 and +1.
 */
#include "model/elementarymarker_plain.h"

#include "util/chromorder.h"

namespace tavix {

// Position is set explicitly because an int member would otherwise be left uninitialized.
ElementaryMarker::ElementaryMarker()
    : elementaryMarkerPosition(0), elementaryMarkerGenotype("--") {}

ElementaryMarker::ElementaryMarker(const std::string& id, const std::string& chr,
                                   const int& position, const std::string& genotype)
    : elementaryMarkerID(id),
      elementaryMarkerChr(chr),
      elementaryMarkerPosition(position),
      elementaryMarkerGenotype(genotype) {}

ElementaryMarker::~ElementaryMarker() = default;

bool ElementaryMarker::operator<(const ElementaryMarker& b) const {
  const int c = compareString(elementaryMarkerChr, b.elementaryMarkerChr);
  if (c != 0) return c < 0;
  return elementaryMarkerPosition < b.elementaryMarkerPosition;
}

// Different chromosomes decide alone; <= differs from < only when the positions tie.
bool ElementaryMarker::operator<=(const ElementaryMarker& b) const {
  const int c = compareString(elementaryMarkerChr, b.elementaryMarkerChr);
  if (c != 0) return c < 0;
  return elementaryMarkerPosition <= b.elementaryMarkerPosition;
}

bool ElementaryMarker::operator>(const ElementaryMarker& b) const {
  const int c = compareString(elementaryMarkerChr, b.elementaryMarkerChr);
  if (c != 0) return c > 0;
  return elementaryMarkerPosition > b.elementaryMarkerPosition;
}

bool ElementaryMarker::operator>=(const ElementaryMarker& b) const {
  const int c = compareString(elementaryMarkerChr, b.elementaryMarkerChr);
  if (c != 0) return c > 0;
  return elementaryMarkerPosition >= b.elementaryMarkerPosition;
}

bool ElementaryMarker::operator==(const ElementaryMarker& b) const {
  return elementaryMarkerChr == b.elementaryMarkerChr &&
         elementaryMarkerPosition == b.elementaryMarkerPosition;
}

bool ElementaryMarker::operator!=(const ElementaryMarker& b) const { return !(*this == b); }

}  // namespace tavix
