/*
 * Gives the byte offsets, sizes and flag values of the PE format that the loader reads, plus three
 * little-endian helpers. ReadLe checks bounds against a span and returns none when out of range.
 * WriteLe and LoadLe work on a raw pointer and leave bounds to the caller.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

// Field offsets and flag values of the PE image format, as the loader and its tests need them.
namespace vendral::skin::pe {

inline constexpr std::uint32_t kDosLfanewOffset = 60;
inline constexpr std::uint32_t kSignatureSize = 4;
inline constexpr std::uint32_t kFileHeaderSize = 20;
inline constexpr std::uint32_t kSectionHeaderSize = 40;
inline constexpr std::uint32_t kImportDescriptorSize = 20;
inline constexpr std::uint32_t kExportDirectorySize = 40;
inline constexpr std::uint32_t kRelocationBlockHeaderSize = 8;
inline constexpr std::uint32_t kDirectoryCount = 16;

// COFF file header, relative to the NT headers (after the 4-byte signature).
inline constexpr std::uint32_t kMachineOffset = 4;
inline constexpr std::uint32_t kNumberOfSectionsOffset = 6;
inline constexpr std::uint32_t kSizeOfOptionalHeaderOffset = 20;
// 24 is the 4-byte signature plus the 20-byte file header.
inline constexpr std::uint32_t kOptionalHeaderOffset = 24;

// Optional header, relative to its start. Where PE32 and PE32+ differ, both are given.
inline constexpr std::uint16_t kMagicPe32 = 0x10b;
inline constexpr std::uint16_t kMagicPe32Plus = 0x20b;
inline constexpr std::uint32_t kSizeOfInitializedDataOffset = 8;
inline constexpr std::uint32_t kSizeOfUninitializedDataOffset = 12;
inline constexpr std::uint32_t kAddressOfEntryPointOffset = 16;
inline constexpr std::uint32_t kImageBaseOffsetPe32 = 28;
// PE32 has a 4-byte BaseOfData field before a 4-byte ImageBase. PE32+ drops that field and widens
// ImageBase to 8 bytes, so in both layouts ImageBase ends at offset 32.
inline constexpr std::uint32_t kImageBaseOffsetPe32Plus = 24;
inline constexpr std::uint32_t kSectionAlignmentOffset = 32;
inline constexpr std::uint32_t kSizeOfImageOffset = 56;
inline constexpr std::uint32_t kSizeOfHeadersOffset = 60;
// The count sits just before the directory array. PE32+ places both 16 bytes later because its
// stack and heap size fields are 8 bytes each instead of 4.
inline constexpr std::uint32_t kNumberOfRvaAndSizesOffsetPe32 = 92;
inline constexpr std::uint32_t kNumberOfRvaAndSizesOffsetPe32Plus = 108;
inline constexpr std::uint32_t kDataDirectoryOffsetPe32 = 96;
inline constexpr std::uint32_t kDataDirectoryOffsetPe32Plus = 112;

// Indices into the data directory array.
inline constexpr std::uint32_t kDirectoryExport = 0;
inline constexpr std::uint32_t kDirectoryImport = 1;
inline constexpr std::uint32_t kDirectoryBaseRelocation = 5;

// Section header, relative to its start.
inline constexpr std::uint32_t kSectionMiscOffset = 8;
inline constexpr std::uint32_t kSectionVirtualAddressOffset = 12;
inline constexpr std::uint32_t kSectionSizeOfRawDataOffset = 16;
inline constexpr std::uint32_t kSectionPointerToRawDataOffset = 20;
inline constexpr std::uint32_t kSectionCharacteristicsOffset = 36;

inline constexpr std::uint32_t kSectionInitializedData = 0x00000040;
inline constexpr std::uint32_t kSectionUninitializedData = 0x00000080;
inline constexpr std::uint32_t kSectionDiscardable = 0x02000000;
inline constexpr std::uint32_t kSectionNotCached = 0x04000000;
inline constexpr std::uint32_t kSectionExecute = 0x20000000;
inline constexpr std::uint32_t kSectionRead = 0x40000000;
inline constexpr std::uint32_t kSectionWrite = 0x80000000;

inline constexpr std::uint16_t kMachineI386 = 0x014c;
inline constexpr std::uint16_t kMachineAmd64 = 0x8664;

// Absolute entries are padding and change nothing; HighLow patches a 32-bit address and Dir64 a
// 64-bit one.
inline constexpr std::uint16_t kRelocationAbsolute = 0;
inline constexpr std::uint16_t kRelocationHighLow = 3;
inline constexpr std::uint16_t kRelocationDir64 = 10;

// Reason codes passed to a DLL entry point.
inline constexpr std::uint32_t kDllProcessDetach = 0;
inline constexpr std::uint32_t kDllProcessAttach = 1;

// Little-endian value at `offset` of `bytes`, or none when it does not lie wholly inside.
template <typename T>
std::optional<T> ReadLe(std::span<const std::uint8_t> bytes, std::uint64_t offset) {
  // offset > size is tested first, so size - offset cannot underflow and offset + sizeof(T) is
  // never formed. With 64 bytes, offset 60 reads a 4-byte value and offset 62 yields none.
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
  T value{};
  // Each byte is widened to T before shifting, so shifts of 32 bits or more are valid for 64-bit
  // values. Bytes 0x34 0x12 read as std::uint16_t give 0x1234.
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(bytes[offset + i]) << (8 * i));
  return value;
}

// Writes sizeof(T) bytes at `at`, lowest first, with no bounds check.
template <typename T>
void WriteLe(std::uint8_t* at, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

template <typename T>
T LoadLe(const std::uint8_t* at) {
  T value{};
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(at[i]) << (8 * i));
  return value;
}

}  // namespace vendral::skin::pe
