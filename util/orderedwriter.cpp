/*
 * Positive -threads values stand; otherwise the core count, or 1 when unknown.
 */
#include "util/orderedwriter.h"

namespace tavix {

int resolveThreads(int requested) {
  if (requested > 0) return requested;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

}  // namespace tavix
