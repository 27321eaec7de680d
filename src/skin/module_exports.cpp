/*
 * Looks up a mapped module's exported function by name through its export directory, returning its
 * address inside the mapped image or null. Every table read is bounds-checked through ImageAccess.
 */
#include <cstdint>

#include "skin/image_access.h"
#include "skin/module_loader.h"
#include "skin/pe_layout.h"

namespace vendral::skin {

void* FindExport(const MappedModule& module, std::string_view name) {
  const DataDirectory directory = module.layout.directories[pe::kDirectoryExport];
  if (directory.size == 0 || module.codeBase == nullptr) return nullptr;
  const ImageAccess access(module);
  const std::uint64_t at = directory.virtualAddress;
  // Offsets 20 to 36 of the export directory hold the function count, the name count and the RVAs
  // of the function, name and ordinal tables.
  const auto functionCount = access.Read<std::uint32_t>(at + 20);
  const auto nameCount = access.Read<std::uint32_t>(at + 24);
  const auto functions = access.Read<std::uint32_t>(at + 28);
  const auto names = access.Read<std::uint32_t>(at + 32);
  const auto ordinals = access.Read<std::uint32_t>(at + 36);
  if (!functionCount || !nameCount || !functions || !names || !ordinals) return nullptr;
  if (*functionCount == 0 || *nameCount == 0) return nullptr;

  for (std::uint64_t i = 0; i < *nameCount; ++i) {
    const auto nameRva = access.Read<std::uint32_t>(*names + 4 * i);
    if (!nameRva) return nullptr;  // the name table runs off the image
    const auto candidate = access.CString(*nameRva);
    if (!candidate || *candidate != name) continue;

    // A name's position indexes the ordinal table, whose 16-bit value indexes the function table;
    // e.g. name 3 with ordinal 7 reads the function RVA at functions + 28.
    const auto ordinalIndex = access.Read<std::uint16_t>(*ordinals + 2 * i);
    if (!ordinalIndex || *ordinalIndex >= *functionCount) return nullptr;
    const auto functionRva = access.Read<std::uint32_t>(*functions + 4 * std::uint64_t{*ordinalIndex});
    if (!functionRva || !access.Contains(*functionRva, 1)) return nullptr;
    return module.codeBase + *functionRva;
  }
  return nullptr;
}

}  // namespace vendral::skin
