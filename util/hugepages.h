// Huge pages for large buffers: fewer page walks for buffers visited at random, and far
// fewer page faults for buffers written once from end to end.
#pragma once

#include <cstddef>

namespace tavix {

// Asks for huge pages over the whole ones inside [data, data + bytes). Only a hint;
// no-op elsewhere.
void adviseHugePages(const void* data, size_t bytes);

}  // namespace tavix
