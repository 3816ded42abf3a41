// The program's name and version; the number comes from the project version in CMake.
#pragma once

namespace tavix {

constexpr const char* kVersionText = "Tavix v." TAVIX_VERSION;

}  // namespace tavix
