// Engine of the command ldcorr: amalgamates a result table into one row per gene and locus.
#pragma once

#include <string>
#include <utility>

namespace tavix {

// Median of the first n values (the lower middle one when lowerOnly is set or n < 2;
// the mean of both middle ones for an even n otherwise). Works on its own copy,
// reordered by Hoare's selection with a median-of-three pivot.
template <class Container, class T = typename Container::value_type>
T quickSelectMedian(Container values, int n, bool lowerOnly) {
  if (n > static_cast<int>(values.size())) n = static_cast<int>(values.size());
  if (n <= 0) return T();
  const int k = (n - 1) / 2;
  auto& a = values;
  int lo = 0, hi = n - 1;
  for (;;) {
    if (hi <= lo + 1) {
      if (hi == lo + 1 && a[hi] < a[lo]) std::swap(a[lo], a[hi]);
      break;
    }
    const int mid = lo + (hi - lo) / 2;
    std::swap(a[mid], a[lo + 1]);
    if (a[hi] < a[lo]) std::swap(a[lo], a[hi]);
    if (a[hi] < a[lo + 1]) std::swap(a[lo + 1], a[hi]);
    if (a[lo + 1] < a[lo]) std::swap(a[lo], a[lo + 1]);
    // a[lo] <= pivot <= a[hi] now guard both scans.
    int i = lo + 1, j = hi;
    const T pivot = a[lo + 1];
    for (;;) {
      do ++i;
      while (a[i] < pivot);
      do --j;
      while (pivot < a[j]);
      if (j < i) break;
      std::swap(a[i], a[j]);
    }
    a[lo + 1] = a[j];
    a[j] = pivot;
    if (j >= k) hi = j - 1;
    if (j <= k) lo = i;
  }
  const T median = a[k];
  if (n < 2 || lowerOnly || (n & 1)) return median;
  // Everything right of rank k is at least a[k]; its smallest is rank k + 1.
  T next = a[k + 1];
  for (int i = k + 2; i < n; ++i)
    if (a[i] < next) next = a[i];
  return (median + next) * 0.5;
}

// Settings of ldcorr; the initial values are the defaults.
struct LDCorrSettings {
  std::string inputFile;
  std::string outputFile = "default.lres";
};

// Returns 0 on success, 1 after a reported error.
int leqtlProcess(const LDCorrSettings& s);
int leqtlProcess(std::string inputFile, std::string outputFile);

}  // namespace tavix
