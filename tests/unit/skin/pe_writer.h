#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vendral::testing {

enum class PeFormat { kPe32, kPe32Plus };

// One entry of an import lookup list: a function name (imported by name with hint 0), or, when
// `name` is empty, the raw lookup value itself (ordinal flag and any other bits as given).
struct PeImportEntry {
  std::string name;
  std::uint64_t raw = 0;
};

struct PeSectionPlace {
  std::uint32_t rva = 0;
  std::uint32_t fileOffset = 0;
  std::uint32_t headerOffset = 0;  // of its section header in the file
  std::uint32_t rawSize = 0;
};

// A built image and where its parts sit, for tests that check or damage them.
struct PeImage {
  std::vector<std::uint8_t> bytes;
  std::uint32_t optionalHeaderOffset = 0;
  std::vector<PeSectionPlace> sections;  // in table order: added sections, then .edata, .idata, .reloc
  std::uint32_t exportDirectoryRva = 0;
  std::uint32_t importDescriptorRva = 0;
  std::vector<std::uint32_t> importSlotRvas;  // address-list slot of every import entry, in order added
  std::uint32_t relocationRva = 0;

  std::uint32_t FileOffset(std::uint32_t rva) const;
  void Put16(std::uint32_t fileOffset, std::uint16_t value);
  void Put32(std::uint32_t fileOffset, std::uint32_t value);
  void Put64(std::uint32_t fileOffset, std::uint64_t value);
};

// Builds small DLL images in memory: headers at 0, one 0x1000 page per section in the order
// added, raw data at 0x200-aligned file offsets. Exports, imports and relocations go into
// generated .edata, .idata and .reloc sections (.reloc discardable, as linkers make it).
class PeWriter {
 public:
  explicit PeWriter(PeFormat format, std::uint64_t preferredBase = 0x10000000);

  PeWriter& Machine(std::uint16_t machine);
  PeWriter& EntryPoint(std::uint32_t rva);
  PeWriter& DataSizes(std::uint32_t initialised, std::uint32_t uninitialised);

  // Returns the section's RVA. Data longer than 0x1000 takes more pages; empty data gives a
  // section with SizeOfRawData 0.
  std::uint32_t AddSection(std::string name, std::uint32_t characteristics, std::vector<std::uint8_t> data);
  void AddRelocation(std::uint32_t rva, std::uint16_t type);
  // A block with no entries (SizeOfBlock 8) placed before the regular blocks.
  void AddEmptyRelocationBlock(std::uint32_t pageRva);
  void AddImport(std::string library, std::vector<PeImportEntry> entries);
  void AddExport(std::string name, std::uint32_t rva);

  PeImage Build() const;

 private:
  struct Section {
    std::string name;
    std::uint32_t characteristics;
    std::vector<std::uint8_t> data;
  };
  struct Import {
    std::string library;
    std::vector<PeImportEntry> entries;
  };

  std::uint32_t NextRva() const;

  PeFormat format_;
  std::uint64_t preferredBase_;
  std::uint16_t machine_;
  std::uint32_t entryPoint_ = 0;
  std::uint32_t initialisedSize_ = 0;
  std::uint32_t uninitialisedSize_ = 0;
  std::vector<Section> sections_;
  std::vector<std::pair<std::uint32_t, std::uint16_t>> relocations_;
  std::vector<std::uint32_t> emptyBlocks_;
  std::vector<Import> imports_;
  std::vector<std::pair<std::string, std::uint32_t>> exports_;
};

// Section characteristics used by the tests.
inline constexpr std::uint32_t kCode = 0x60000020;          // code, execute, read
inline constexpr std::uint32_t kReadOnlyData = 0x40000040;  // initialised data, read
inline constexpr std::uint32_t kWritableData = 0xC0000040;  // initialised data, read, write
inline constexpr std::uint32_t kDiscardableData = 0x42000040;

}  // namespace vendral::testing
