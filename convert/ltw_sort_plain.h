// The plain sort of the wide table's rows: the reference for ltwFastSortOrder.
#pragma once

#include <cstdint>
#include <vector>

#include "model/elementarymarker_plain.h"

namespace tavix {

// Indices of `rows` after a stable sort with ElementaryMarker::operator<.
std::vector<uint32_t> ltwPlainSortOrder(const std::vector<ElementaryMarker>& rows);

}  // namespace tavix
