#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "skin/skin_palette.h"

namespace vendral::skin {

// A skin file is ASCII text. The first line is exactly "VSKIN 1". Each further line is empty, a
// comment starting with '#', or "key = value": every colour key of kColourFields with a value
// "#RRGGBB", and every metric key of kMetricFields with a decimal value in its range, each once.
// Lines end in LF, optionally preceded by CR.
inline constexpr std::string_view kSkinFileMagic = "VSKIN 1";
inline constexpr std::size_t kMaxSkinFileSize = 64 * 1024;

struct SkinFileResult {
  std::optional<SkinPalette> palette;  // none when the file was refused
  std::string error;                   // why, for logs and tests
  int line = 0;                        // 1-based line of the fault; 0 for the file as a whole
};

SkinFileResult ParseSkinFile(std::span<const std::uint8_t> bytes);

}  // namespace vendral::skin
