/*
 * Parses the DOS header, NT headers and section table of a PE file into PeHeaders, checking each
 * field it reads against the file size before use. ParsePeHeaders checks the signature and picks
 * the PE32 or PE32+ layout from the optional header magic. It then reads the sizes and data
 * directories and bounds the section table. ReadSections reads each section header and checks that
 * sections lie inside the image and the file and do not overlap. The first failed check ends
 * parsing with its MapError.
 */
#include "skin/pe_headers.h"

#include <algorithm>

#include "skin/pe_layout.h"

namespace vendral::skin {
namespace {

// The Windows loader refuses more sections than this; so do we.
constexpr std::uint16_t kMaxSections = 96;

bool ReadSections(std::span<const std::uint8_t> image, std::uint32_t tableOffset, std::uint16_t count,
                  PeHeaders& headers) {
  // The dereferences below rely on the caller having checked that the whole table, count times 40
  // bytes from tableOffset, lies inside the file.
  headers.sections.reserve(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint32_t at = tableOffset + i * pe::kSectionHeaderSize;
    SectionLayout section;
    section.headerOffset = at;
    section.virtualAddress = *pe::ReadLe<std::uint32_t>(image, at + pe::kSectionVirtualAddressOffset);
    section.sizeOfRawData = *pe::ReadLe<std::uint32_t>(image, at + pe::kSectionSizeOfRawDataOffset);
    section.pointerToRawData = *pe::ReadLe<std::uint32_t>(image, at + pe::kSectionPointerToRawDataOffset);
    section.characteristics = *pe::ReadLe<std::uint32_t>(image, at + pe::kSectionCharacteristicsOffset);
    headers.sections.push_back(section);
  }

  // The part of the image each section occupies once mapped: its raw data, or one alignment unit of
  // zeros when it has none.
  struct Span {
    std::uint64_t begin;
    std::uint64_t end;
  };
  std::vector<Span> spans;
  for (const SectionLayout& section : headers.sections) {
    // A section without raw data still claims one SectionAlignment unit, so two such sections at
    // the same address count as overlapping. With an alignment of zero it claims nothing and is
    // left out of the overlap check.
    const std::uint64_t length = section.sizeOfRawData > 0 ? section.sizeOfRawData : headers.sectionAlignment;
    const std::uint64_t end = std::uint64_t{section.virtualAddress} + length;
    // Sections may not overlap the headers or run past SizeOfImage. The sum is taken in 64 bits,
    // so a large VirtualAddress cannot wrap round.
    if (section.virtualAddress < headers.sizeOfHeaders || end > headers.sizeOfImage) return false;
    if (section.sizeOfRawData > 0 && std::uint64_t{section.pointerToRawData} + section.sizeOfRawData > image.size()) {
      return false;
    }
    if (length > 0) spans.push_back({section.virtualAddress, end});
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  for (std::size_t i = 1; i < spans.size(); ++i) {
    // After sorting by start, a span can only overlap the one before it. For example, [0x1000,
    // 0x1200) followed by a section at 0x1100 is refused, while one at 0x1200 is accepted.
    if (spans[i].begin < spans[i - 1].end) return false;
  }
  return true;
}

}  // namespace

HeaderParse ParsePeHeaders(std::span<const std::uint8_t> image) {
  HeaderParse result;
  PeHeaders& headers = result.headers;
  auto fail = [&result](MapError error) {
    result.error = error;
    return result;
  };

  // A file of at least 64 bytes always holds the 4-byte e_lfanew at offset 60, so the read on the
  // next line is in bounds.
  if (image.size() < 64 || image[0] != 'M' || image[1] != 'Z') return fail(MapError::kNotAnImage);
  const std::uint32_t nt = *pe::ReadLe<std::uint32_t>(image, pe::kDosLfanewOffset);
  // e_lfanew comes from the file, so this read is checked; a value past the end yields none and
  // the file is refused.
  const auto signature = pe::ReadLe<std::uint32_t>(image, nt);
  if (!signature || *signature != 0x00004550) return fail(MapError::kNotAnImage);  // "PE\0\0"
  headers.ntHeadersOffset = nt;

  // From here on, offsets are summed in 64 bits, so an e_lfanew near 4 GiB cannot wrap back into
  // the file.
  const std::uint64_t optional = std::uint64_t{nt} + pe::kOptionalHeaderOffset;
  const auto machine = pe::ReadLe<std::uint16_t>(image, nt + std::uint64_t{pe::kMachineOffset});
  const auto sectionCount = pe::ReadLe<std::uint16_t>(image, nt + std::uint64_t{pe::kNumberOfSectionsOffset});
  const auto optionalSize = pe::ReadLe<std::uint16_t>(image, nt + std::uint64_t{pe::kSizeOfOptionalHeaderOffset});
  const auto magic = pe::ReadLe<std::uint16_t>(image, optional);
  if (!machine || !sectionCount || !optionalSize || !magic) return fail(MapError::kBadHeaders);
  headers.machine = *machine;

  std::uint32_t countOffset = 0;
  std::uint32_t directoryOffset = 0;
  if (*magic == pe::kMagicPe32) {
    headers.kind = PeKind::kPe32;
    headers.imageBaseFieldOffset = static_cast<std::uint32_t>(optional) + pe::kImageBaseOffsetPe32;
    countOffset = pe::kNumberOfRvaAndSizesOffsetPe32;
    directoryOffset = pe::kDataDirectoryOffsetPe32;
  } else if (*magic == pe::kMagicPe32Plus) {
    headers.kind = PeKind::kPe32Plus;
    headers.imageBaseFieldOffset = static_cast<std::uint32_t>(optional) + pe::kImageBaseOffsetPe32Plus;
    countOffset = pe::kNumberOfRvaAndSizesOffsetPe32Plus;
    directoryOffset = pe::kDataDirectoryOffsetPe32Plus;
  } else {
    return fail(MapError::kBadHeaders);
  }
  // The optional header must at least reach the directory count and lie inside the file.
  if (*optionalSize < directoryOffset || optional + *optionalSize > image.size()) {
    return fail(MapError::kBadHeaders);
  }

  // field32 dereferences without a check. Each offset it is given ends within *optionalSize bytes,
  // which the check above keeps inside the file.
  auto field32 = [&](std::uint32_t offset) { return *pe::ReadLe<std::uint32_t>(image, optional + offset); };
  headers.imageBase = headers.kind == PeKind::kPe32
                          ? std::uint64_t{field32(pe::kImageBaseOffsetPe32)}
                          : *pe::ReadLe<std::uint64_t>(image, optional + pe::kImageBaseOffsetPe32Plus);
  headers.sizeOfInitializedData = field32(pe::kSizeOfInitializedDataOffset);
  headers.sizeOfUninitializedData = field32(pe::kSizeOfUninitializedDataOffset);
  headers.addressOfEntryPoint = field32(pe::kAddressOfEntryPointOffset);
  headers.sectionAlignment = field32(pe::kSectionAlignmentOffset);
  headers.sizeOfImage = field32(pe::kSizeOfImageOffset);
  headers.sizeOfHeaders = field32(pe::kSizeOfHeadersOffset);

  // Directories beyond the declared count, or beyond the optional header, do not exist.
  const std::uint32_t declared = field32(countOffset);
  // Each directory entry is 8 bytes. A PE32 optional header of 224 bytes leaves (224 - 96) / 8 =
  // 16 entries. Entries that are not read keep a zero address and size.
  const std::uint32_t room = (*optionalSize - directoryOffset) / 8;
  const std::uint32_t directoryCount = std::min({declared, room, pe::kDirectoryCount});
  for (std::uint32_t i = 0; i < directoryCount; ++i) {
    headers.directories[i].virtualAddress = field32(directoryOffset + i * 8);
    headers.directories[i].size = field32(directoryOffset + i * 8 + 4);
  }

  if (headers.sizeOfImage == 0) return fail(MapError::kBadHeaders);
  if (headers.sizeOfImage > kMaxImageSize) return fail(MapError::kImageTooLarge);
  if (*sectionCount > kMaxSections) return fail(MapError::kBadHeaders);
  const std::uint64_t tableOffset = optional + *optionalSize;
  const std::uint64_t tableEnd = tableOffset + std::uint64_t{*sectionCount} * pe::kSectionHeaderSize;
  // The section table must fit in both the file and SizeOfHeaders, and the headers must fit in the
  // image.
  if (tableEnd > image.size() || tableEnd > headers.sizeOfHeaders || headers.sizeOfHeaders > headers.sizeOfImage) {
    return fail(MapError::kBadHeaders);
  }
  // The stub, NT headers and section table are copied as e_lfanew + SizeOfHeaders bytes; the
  // copy stops at the end of the file and of the image.
  headers.headerCopySize = static_cast<std::uint32_t>(
      std::min<std::uint64_t>({std::uint64_t{nt} + headers.sizeOfHeaders, image.size(), headers.sizeOfImage}));

  if (!ReadSections(image, static_cast<std::uint32_t>(tableOffset), *sectionCount, headers)) {
    return fail(MapError::kBadSection);
  }
  return result;
}

}  // namespace vendral::skin
