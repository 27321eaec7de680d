/*
 * Fills a mapped module's import address table. For each import descriptor it loads the named
 * library through the module's resolver and records the handle in module.libraries. It then
 * resolves each imported function by ordinal or by name and writes the address into the
 * descriptor's first-thunk list. The walk stops at a zero name or unreadable memory, and the first
 * failure is returned as a MapError.
 */
#include "skin/module_imports.h"

#include "skin/image_access.h"
#include "skin/pe_layout.h"

namespace vendral::skin {
namespace {

// The three descriptor fields the loader uses, read from offsets 0, 12 and 16.
struct ImportDescriptor {
  std::uint32_t originalFirstThunk = 0;
  std::uint32_t name = 0;
  std::uint32_t firstThunk = 0;
};

MapError ResolveFunctions(MappedModule& module, const ImageAccess& access, const ImportDescriptor& descriptor,
                          LibraryHandle library) {
  const bool pe32 = module.layout.kind == PeKind::kPe32;
  const std::uint64_t entrySize = pe32 ? 4 : 8;
  // The top bit of a lookup entry marks an import by ordinal: bit 31 in a 32-bit image, bit 63
  // otherwise.
  const std::uint64_t ordinalFlag = pe32 ? (std::uint64_t{1} << 31) : (std::uint64_t{1} << 63);
  // Names come from the original lookup list when there is one. Without it, each first-thunk entry
  // is read before its own slot is overwritten.
  const std::uint64_t lookupList =
      descriptor.originalFirstThunk != 0 ? descriptor.originalFirstThunk : descriptor.firstThunk;
  // Each step moves 4 or 8 bytes on and every read is bounded by the image, so a list without
  // its closing zero ends in a failure at the image's end instead of running on.
  for (std::uint64_t index = 0;; ++index) {
    const std::uint64_t lookupRva = lookupList + index * entrySize;
    std::optional<std::uint64_t> entry;
    if (pe32) {
      if (const auto narrow = access.Read<std::uint32_t>(lookupRva)) entry = *narrow;
    } else {
      entry = access.Read<std::uint64_t>(lookupRva);
    }
    if (!entry) return MapError::kBadImport;
    if (*entry == 0) return MapError::kNone;

    std::uintptr_t address = 0;
    if ((*entry & ordinalFlag) != 0) {
      // The low 16 bits of an ordinal entry are the ordinal.
      address = module.resolver->FindByOrdinal(library, static_cast<std::uint16_t>(*entry & 0xffff));
    } else {
      const auto name = access.CString(*entry + 2);  // after the 16-bit hint
      if (!name) return MapError::kBadImport;
      address = module.resolver->FindByName(library, *name);
    }
    if (address == 0) return MapError::kFunctionNotFound;

    const std::uint64_t slot = descriptor.firstThunk + index * entrySize;
    bool written = false;
    if (pe32) {
      if (address > UINT32_MAX) return MapError::kImportNotAddressable;
      written = access.Write<std::uint32_t>(slot, static_cast<std::uint32_t>(address));
    } else {
      written = access.Write<std::uint64_t>(slot, address);
    }
    if (!written) return MapError::kBadImport;
  }
}

}  // namespace

MapError ResolveImports(MappedModule& module) {
  const DataDirectory directory = module.layout.directories[pe::kDirectoryImport];
  if (directory.size == 0) return MapError::kNone;
  const ImageAccess access(module);

  for (std::uint64_t at = directory.virtualAddress;; at += pe::kImportDescriptorSize) {
    // An unreadable descriptor ends the list without an error, like the zero-name terminator.
    if (!access.Readable(at, pe::kImportDescriptorSize)) return MapError::kNone;
    ImportDescriptor descriptor;
    descriptor.originalFirstThunk = *access.Read<std::uint32_t>(at);
    descriptor.name = *access.Read<std::uint32_t>(at + 12);
    descriptor.firstThunk = *access.Read<std::uint32_t>(at + 16);
    if (descriptor.name == 0) return MapError::kNone;

    const auto libraryName = access.CString(descriptor.name);
    if (!libraryName) return MapError::kBadImport;
    // Room first, so that a failing allocation cannot lose a handle the resolver already gave out.
    module.libraries.reserve(module.libraries.size() + 1);
    LibraryHandle library = module.resolver->Load(*libraryName);
    // Only a successful load is recorded, so module.libraries holds only handles the resolver gave
    // out.
    if (library == nullptr) return MapError::kLibraryNotFound;
    module.libraries.push_back(library);

    if (const MapError error = ResolveFunctions(module, access, descriptor, library); error != MapError::kNone) {
      return error;
    }
  }
}

}  // namespace vendral::skin
