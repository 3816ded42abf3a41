// The order of a gene's expression values: sample indices by ascending value, equal
// values (-0.0 and +0.0 among them) by ascending index. NaN has no place in it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavix {

// Writes the order of v[0..n) to order (n entries) by a radix sort of the values' bits.
void valueOrder(const double* v, size_t n, uint32_t* order);

// The same by sorting (value, index) pairs: the reference.
void valueOrderPlain(const double* v, size_t n, uint32_t* order);

}  // namespace tavix
