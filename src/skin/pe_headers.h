#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "skin/map_error.h"

namespace vendral::skin {

enum class PeKind { kPe32, kPe32Plus };

struct DataDirectory {
  std::uint32_t virtualAddress = 0;
  std::uint32_t size = 0;
};

struct SectionLayout {
  std::uint32_t headerOffset = 0;  // of its 40-byte header inside the image
  std::uint32_t virtualAddress = 0;
  std::uint32_t sizeOfRawData = 0;
  std::uint32_t pointerToRawData = 0;
  std::uint32_t characteristics = 0;
};

// The header values the loader works with, read from the image file and checked against its size.
// Keeping them outside the mapped memory means that section data overwriting the copied headers
// cannot change what the loader does next.
struct PeHeaders {
  PeKind kind = PeKind::kPe32;
  std::uint16_t machine = 0;
  std::uint32_t ntHeadersOffset = 0;  // e_lfanew
  std::uint32_t imageBaseFieldOffset = 0;
  std::uint64_t imageBase = 0;
  std::uint32_t sectionAlignment = 0;
  std::uint32_t sizeOfImage = 0;
  std::uint32_t sizeOfHeaders = 0;
  std::uint32_t headerCopySize = 0;  // bytes copied to the image start
  std::uint32_t addressOfEntryPoint = 0;
  std::uint32_t sizeOfInitializedData = 0;
  std::uint32_t sizeOfUninitializedData = 0;
  std::array<DataDirectory, 16> directories{};
  std::vector<SectionLayout> sections;
};

// Images above this size are refused before any address space is reserved.
inline constexpr std::uint32_t kMaxImageSize = 512u * 1024 * 1024;

struct HeaderParse {
  PeHeaders headers;
  MapError error = MapError::kNone;
};

// Reads and checks the DOS header, NT headers and section table of `image`: every offset lies
// inside the file, every section inside the image and the file, and no two sections overlap.
HeaderParse ParsePeHeaders(std::span<const std::uint8_t> image);

}  // namespace vendral::skin
