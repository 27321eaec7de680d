#include "unit/skin/pe_writer.h"

#include <map>
#include <stdexcept>

namespace vendral::testing {
namespace {

constexpr std::uint32_t kPage = 0x1000;
constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint32_t kHeadersSize = 0x400;
constexpr std::uint32_t kNtOffset = 0x80;

std::uint32_t AlignUp(std::size_t value, std::uint32_t alignment) {
  return static_cast<std::uint32_t>((value + alignment - 1) / alignment * alignment);
}

void Store(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value, int size) {
  if (bytes.size() < at + size) bytes.resize(at + size);
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void AppendText(std::vector<std::uint8_t>& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
}

struct Generated {
  std::string name;
  std::uint32_t characteristics;
  std::vector<std::uint8_t> data;
};

}  // namespace

std::uint32_t PeImage::FileOffset(std::uint32_t rva) const {
  if (rva < kHeadersSize) return rva;
  for (const PeSectionPlace& section : sections) {
    if (rva >= section.rva && rva < section.rva + section.rawSize) return section.fileOffset + (rva - section.rva);
  }
  throw std::out_of_range("rva has no file data");
}

void PeImage::Put16(std::uint32_t at, std::uint16_t value) {
  Store(bytes, at, value, 2);
}
void PeImage::Put32(std::uint32_t at, std::uint32_t value) {
  Store(bytes, at, value, 4);
}
void PeImage::Put64(std::uint32_t at, std::uint64_t value) {
  Store(bytes, at, value, 8);
}

PeWriter::PeWriter(PeFormat format, std::uint64_t preferredBase)
    : format_(format), preferredBase_(preferredBase), machine_(format == PeFormat::kPe32 ? 0x014c : 0x8664) {}

PeWriter& PeWriter::Machine(std::uint16_t machine) {
  machine_ = machine;
  return *this;
}

PeWriter& PeWriter::EntryPoint(std::uint32_t rva) {
  entryPoint_ = rva;
  return *this;
}

PeWriter& PeWriter::DataSizes(std::uint32_t initialised, std::uint32_t uninitialised) {
  initialisedSize_ = initialised;
  uninitialisedSize_ = uninitialised;
  return *this;
}

std::uint32_t PeWriter::NextRva() const {
  std::uint32_t rva = kPage;
  for (const Section& section : sections_) rva += std::max<std::uint32_t>(kPage, AlignUp(section.data.size(), kPage));
  return rva;
}

std::uint32_t PeWriter::AddSection(std::string name, std::uint32_t characteristics, std::vector<std::uint8_t> data) {
  const std::uint32_t rva = NextRva();
  sections_.push_back({std::move(name), characteristics, std::move(data)});
  return rva;
}

void PeWriter::AddRelocation(std::uint32_t rva, std::uint16_t type) {
  relocations_.emplace_back(rva, type);
}
void PeWriter::AddEmptyRelocationBlock(std::uint32_t pageRva) {
  emptyBlocks_.push_back(pageRva);
}
void PeWriter::AddImport(std::string library, std::vector<PeImportEntry> entries) {
  imports_.push_back({std::move(library), std::move(entries)});
}
void PeWriter::AddExport(std::string name, std::uint32_t rva) {
  exports_.emplace_back(std::move(name), rva);
}

PeImage PeWriter::Build() const {
  PeImage image;
  const bool pe32 = format_ == PeFormat::kPe32;
  const int entrySize = pe32 ? 4 : 8;
  std::uint32_t cursor = NextRva();
  std::vector<Generated> generated;

  if (!exports_.empty()) {
    const std::uint32_t base = cursor;
    const std::uint32_t n = static_cast<std::uint32_t>(exports_.size());
    std::vector<std::uint8_t> data(40 + n * 10);
    const std::uint32_t functions = 40, names = 40 + 4 * n, ordinals = 40 + 8 * n;
    Store(data, 16, 1, 4);  // ordinal base
    Store(data, 20, n, 4);
    Store(data, 24, n, 4);
    Store(data, 28, base + functions, 4);
    Store(data, 32, base + names, 4);
    Store(data, 36, base + ordinals, 4);
    Store(data, 12, base + data.size(), 4);
    AppendText(data, "test.dll");
    for (std::uint32_t i = 0; i < n; ++i) {
      Store(data, functions + 4 * i, exports_[i].second, 4);
      Store(data, ordinals + 2 * i, i, 2);
      Store(data, names + 4 * i, base + data.size(), 4);
      AppendText(data, exports_[i].first);
    }
    image.exportDirectoryRva = base;
    cursor += AlignUp(data.size(), kPage);
    generated.push_back({".edata", kReadOnlyData, std::move(data)});
  }

  if (!imports_.empty()) {
    const std::uint32_t base = cursor;
    std::vector<std::uint8_t> data((imports_.size() + 1) * 20);
    for (std::size_t lib = 0; lib < imports_.size(); ++lib) {
      const Import& import = imports_[lib];
      const std::size_t listBytes = (import.entries.size() + 1) * entrySize;
      const std::size_t lookup = data.size();
      const std::size_t slots = lookup + listBytes;
      data.resize(slots + listBytes);
      for (std::size_t j = 0; j < import.entries.size(); ++j) {
        std::uint64_t value = import.entries[j].raw;
        if (!import.entries[j].name.empty()) {
          value = base + data.size();
          data.push_back(0);  // hint
          data.push_back(0);
          AppendText(data, import.entries[j].name);
          if (data.size() % 2) data.push_back(0);
        }
        Store(data, lookup + j * entrySize, value, entrySize);
        Store(data, slots + j * entrySize, value, entrySize);
        image.importSlotRvas.push_back(static_cast<std::uint32_t>(base + slots + j * entrySize));
      }
      Store(data, lib * 20 + 0, base + lookup, 4);
      Store(data, lib * 20 + 12, base + data.size(), 4);
      Store(data, lib * 20 + 16, base + slots, 4);
      AppendText(data, import.library);
    }
    image.importDescriptorRva = base;
    cursor += AlignUp(data.size(), kPage);
    generated.push_back({".idata", kWritableData, std::move(data)});
  }

  if (!relocations_.empty() || !emptyBlocks_.empty()) {
    std::vector<std::uint8_t> data;
    for (std::uint32_t page : emptyBlocks_) {
      Store(data, data.size(), page, 4);
      Store(data, data.size(), 8, 4);
    }
    std::map<std::uint32_t, std::vector<std::uint16_t>> blocks;
    for (const auto& [rva, type] : relocations_) {
      blocks[rva & ~0xfffu].push_back(static_cast<std::uint16_t>((type << 12) | (rva & 0xfff)));
    }
    for (auto& [page, entries] : blocks) {
      if (entries.size() % 2) entries.push_back(0);  // padding entry of the skipped type 0
      Store(data, data.size(), page, 4);
      Store(data, data.size(), 8 + 2 * entries.size(), 4);
      for (std::uint16_t entry : entries) Store(data, data.size(), entry, 2);
    }
    image.relocationRva = cursor;
    cursor += AlignUp(data.size(), kPage);
    generated.push_back({".reloc", kDiscardableData, std::move(data)});
  }

  std::vector<Generated> all;
  for (const Section& section : sections_) all.push_back({section.name, section.characteristics, section.data});
  for (Generated& section : generated) all.push_back(std::move(section));
  const std::uint32_t sizeOfImage = cursor;

  const std::uint32_t optionalSize = pe32 ? 224 : 240;
  const std::uint32_t optional = kNtOffset + 24;
  const std::uint32_t table = optional + optionalSize;
  image.optionalHeaderOffset = optional;
  std::vector<std::uint8_t>& bytes = image.bytes;
  bytes.assign(kHeadersSize, 0);
  bytes[0] = 'M';
  bytes[1] = 'Z';
  Store(bytes, 60, kNtOffset, 4);
  Store(bytes, kNtOffset, 0x00004550, 4);
  Store(bytes, kNtOffset + 4, machine_, 2);
  Store(bytes, kNtOffset + 6, all.size(), 2);
  Store(bytes, kNtOffset + 20, optionalSize, 2);
  Store(bytes, kNtOffset + 22, pe32 ? 0x2102 : 0x2022, 2);

  Store(bytes, optional, pe32 ? 0x10b : 0x20b, 2);
  Store(bytes, optional + 8, initialisedSize_, 4);
  Store(bytes, optional + 12, uninitialisedSize_, 4);
  Store(bytes, optional + 16, entryPoint_, 4);
  Store(bytes, optional + 20, kPage, 4);  // BaseOfCode
  if (pe32) {
    Store(bytes, optional + 28, preferredBase_, 4);
  } else {
    Store(bytes, optional + 24, preferredBase_, 8);
  }
  Store(bytes, optional + 32, kPage, 4);
  Store(bytes, optional + 36, kFileAlignment, 4);
  Store(bytes, optional + 40, 6, 2);  // operating system version 6.0
  Store(bytes, optional + 48, 6, 2);  // subsystem version 6.0
  Store(bytes, optional + 56, sizeOfImage, 4);
  Store(bytes, optional + 60, kHeadersSize, 4);
  Store(bytes, optional + 68, 2, 2);     // GUI subsystem
  Store(bytes, optional + 70, 0x40, 2);  // relocatable
  const std::uint32_t directories = optional + (pe32 ? 96 : 112);
  Store(bytes, optional + (pe32 ? 92 : 108), 16, 4);

  std::uint32_t rva = kPage;
  std::uint32_t fileOffset = kHeadersSize;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Generated& section = all[i];
    const std::uint32_t header = table + static_cast<std::uint32_t>(i) * 40;
    const std::uint32_t rawSize = AlignUp(section.data.size(), kFileAlignment);
    for (std::size_t c = 0; c < section.name.size() && c < 8; ++c) bytes[header + c] = section.name[c];
    Store(bytes, header + 8, section.data.size(), 4);
    Store(bytes, header + 12, rva, 4);
    Store(bytes, header + 16, rawSize, 4);
    Store(bytes, header + 20, rawSize > 0 ? fileOffset : 0, 4);
    Store(bytes, header + 36, section.characteristics, 4);
    image.sections.push_back({rva, rawSize > 0 ? fileOffset : 0, header, rawSize});
    const std::map<std::string, std::uint32_t> directoryIndex = {{".edata", 0}, {".idata", 1}, {".reloc", 5}};
    if (auto found = directoryIndex.find(section.name); found != directoryIndex.end() && i >= sections_.size()) {
      Store(bytes, directories + found->second * 8, rva, 4);
      Store(bytes, directories + found->second * 8 + 4, section.data.size(), 4);
    }
    if (rawSize > 0) {
      bytes.resize(fileOffset + rawSize, 0);
      std::copy(section.data.begin(), section.data.end(), bytes.begin() + fileOffset);
      fileOffset += rawSize;
    }
    rva += std::max<std::uint32_t>(kPage, AlignUp(section.data.size(), kPage));
  }
  return image;
}

}  // namespace vendral::testing
