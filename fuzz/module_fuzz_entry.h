#pragma once

#include <cstddef>
#include <cstdint>

#include "skin/map_error.h"

namespace vendral::skin {

// Maps `size` bytes as an image with real memory and a resolver that offers every import, never
// runs the entry point, then unmaps. For fuzzing the loader: any input must end in a clean result.
MapError MapModuleFromBytes(const std::uint8_t* data, std::size_t size);

}  // namespace vendral::skin
