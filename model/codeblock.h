// Whole codes of a block of markers for kernels that read one short per sample: unpacked
// once into a buffer the caller keeps, so markers stay packed everywhere else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/marker.h"

namespace tavix {

// Unpacks markers[index[k]] for k < count one after another into buffer, and rows[k]
// points at marker k's codes. The pointers hold until buffer changes.
void unpackMarkerBlock(const std::vector<Marker2>& markers, const uint32_t* index, size_t count,
                       std::vector<short>& buffer, std::vector<const short*>& rows);

}  // namespace tavix
