// Chromosome names held once for the whole process, so that a marker keeps a pointer
// instead of its own copy of a name thousands of markers share.
#pragma once

#include <string>
#include <string_view>

namespace tavix {

// The one stored copy of name; it lives until the process ends. Thread-safe.
const std::string& internChromosome(std::string_view name);

}  // namespace tavix
