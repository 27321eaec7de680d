#pragma once

#include <cstdint>
#include <span>

namespace vendral::skin {

// The skin bundled in the program (data/default.vskin, compiled in); the built-in engine's format.
std::span<const std::uint8_t> SkinData();

}  // namespace vendral::skin
