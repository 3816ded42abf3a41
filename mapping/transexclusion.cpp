/*
 * Turns the -exclude text into the half-width of the span a trans scan leaves out. A valid
 * distance can only widen the cis window, and the word chromosome gives the largest int.
 */
#include "mapping/transexclusion.h"

#include <algorithm>
#include <limits>

#include "util/wholenumber.h"

namespace tavix {

namespace {

constexpr const char* kWholeChromosome = "chromosome";
// Positions are 32-bit, so a gene's window this wide spans its whole chromosome.
constexpr int kWholeChromosomeWindow = std::numeric_limits<int>::max();

bool readDistance(const std::string& text, long long& distance) {
  // Capping at the largest int keeps the later cast to int exact. For example, 2147483647 passes
  // and 2147483648 fails.
  return readWholeNumber(text, distance) && distance <= kWholeChromosomeWindow;
}

}  // namespace

bool validExclude(const std::string& text) {
  long long distance;
  // The empty text is accepted here, and transWindow then treats it as the cis window alone.
  return text.empty() || text == kWholeChromosome || readDistance(text, distance);
}

int transWindow(const MappingSettings& s) {
  if (s.exclude == kWholeChromosome) return kWholeChromosomeWindow;
  long long distance;
  // Empty or unreadable text falls back to the cis window unchanged.
  if (!readDistance(s.exclude, distance)) return s.window;
  // For example, window 50000 with -exclude 1000 gives 50000, while -exclude 5000000 gives
  // 5000000.
  return std::max(s.window, static_cast<int>(distance));
}

}  // namespace tavix
