#include "skin/module_loader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "skin/image_access.h"
#include "skin/module_imports.h"
#include "skin/pe_layout.h"
#include "skin/windows_abi.h"

namespace vendral::skin {
namespace {

bool CallEntryPoint(const MappedModule& module, std::uint32_t reason) {
#if VENDRAL_SKIN_CAN_CALL_IMAGE_CODE
  const auto entry = reinterpret_cast<abi::DllEntryPoint>(module.codeBase + module.layout.addressOfEntryPoint);
  return entry(module.codeBase, reason, nullptr) != 0;
#else
  (void)module;
  (void)reason;
  return false;
#endif
}

MapError ReserveImage(MappedModule& module, ModuleMemory& memory) {
  const PeHeaders& headers = module.layout;
  const bool needsLowAddress = headers.kind == PeKind::kPe32;  // its pointers are 32 bits wide
  void* base = nullptr;
  if (!needsLowAddress || headers.imageBase + headers.sizeOfImage <= k4GiB) {
    if (headers.imageBase <= UINTPTR_MAX) {
      base = memory.ReserveAt(static_cast<std::uintptr_t>(headers.imageBase), headers.sizeOfImage);
    }
  }
  if (base == nullptr) base = memory.ReserveAnywhere(headers.sizeOfImage, needsLowAddress);
  if (base == nullptr) return MapError::kNoAddressSpace;
  module.codeBase = static_cast<std::uint8_t*>(base);
  module.reservedSize = headers.sizeOfImage;
  return MapError::kNone;
}

MapError CopyHeadersAndSections(MappedModule& module, std::span<const std::uint8_t> image) {
  const PeHeaders& headers = module.layout;
  ModuleMemory& memory = *module.memory;
  std::uint8_t* base = module.codeBase;
  if (!memory.Commit(base, headers.sizeOfImage)) return MapError::kCommitFailed;

  std::memcpy(base, image.data(), headers.headerCopySize);
  module.headers = base + headers.ntHeadersOffset;
  const auto address = reinterpret_cast<std::uintptr_t>(base);
  if (headers.kind == PeKind::kPe32) {
    pe::WriteLe<std::uint32_t>(base + headers.imageBaseFieldOffset, static_cast<std::uint32_t>(address));
  } else {
    pe::WriteLe<std::uint64_t>(base + headers.imageBaseFieldOffset, address);
  }

  for (const SectionLayout& section : headers.sections) {
    std::uint8_t* target = base + section.virtualAddress;
    if (section.sizeOfRawData == 0) {
      if (headers.sectionAlignment > 0) {
        if (!memory.Commit(target, headers.sectionAlignment)) return MapError::kCommitFailed;
        std::memset(target, 0, headers.sectionAlignment);
      }
    } else {
      if (!memory.Commit(target, section.sizeOfRawData)) return MapError::kCommitFailed;
      std::memcpy(target, image.data() + section.pointerToRawData, section.sizeOfRawData);
    }
    // The header's Misc field takes the mapped address where it fits; a 64-bit image's address
    // does not, so its field keeps the virtual size and the loader relies on its own layout.
    if (headers.kind == PeKind::kPe32) {
      pe::WriteLe<std::uint32_t>(base + section.headerOffset + pe::kSectionMiscOffset,
                                 static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(target)));
    }
  }
  return MapError::kNone;
}

MapError ApplyRelocations(const MappedModule& module) {
  const PeHeaders& headers = module.layout;
  const std::uint64_t delta = reinterpret_cast<std::uintptr_t>(module.codeBase) - headers.imageBase;
  const DataDirectory directory = headers.directories[pe::kDirectoryBaseRelocation];
  if (delta == 0 || directory.size == 0) return MapError::kNone;

  const ImageAccess access(module);
  if (!access.Contains(directory.virtualAddress, directory.size)) return MapError::kBadRelocation;
  const std::uint64_t end = std::uint64_t{directory.virtualAddress} + directory.size;
  std::uint64_t block = directory.virtualAddress;
  while (end - block >= pe::kRelocationBlockHeaderSize) {
    const auto pageRva = access.Read<std::uint32_t>(block);
    const auto blockSize = access.Read<std::uint32_t>(block + 4);
    if (!pageRva || !blockSize) return MapError::kBadRelocation;
    if (*pageRva == 0) break;
    // A block shorter than its own header would never advance; one longer than the directory
    // would have the loader read relocation data that is not there.
    if (*blockSize < pe::kRelocationBlockHeaderSize || *blockSize > end - block) return MapError::kBadRelocation;
    const std::uint32_t entries = (*blockSize - pe::kRelocationBlockHeaderSize) / 2;
    for (std::uint32_t i = 0; i < entries; ++i) {
      const auto entry = access.Read<std::uint16_t>(block + pe::kRelocationBlockHeaderSize + 2 * i);
      if (!entry) return MapError::kBadRelocation;
      const int type = *entry >> 12;
      const std::uint64_t target = std::uint64_t{*pageRva} + (*entry & 0x0fff);
      if (type == pe::kRelocationHighLow) {
        const auto value = access.Read<std::uint32_t>(target);
        if (!value) return MapError::kBadRelocation;
        access.Write<std::uint32_t>(target, *value + static_cast<std::uint32_t>(delta));
      } else if (type == pe::kRelocationDir64 && headers.kind == PeKind::kPe32Plus) {
        const auto value = access.Read<std::uint64_t>(target);
        if (!value) return MapError::kBadRelocation;
        access.Write<std::uint64_t>(target, *value + delta);
      }
    }
    block += *blockSize;
  }
  return MapError::kNone;
}

// The section's raw data rounded up to the section alignment, as the pages it owns, but never
// into the next section or past the image: the memory layer then gives back the whole pages of a
// discardable section even when its raw data ends mid-page.
std::uint64_t DiscardableExtent(const PeHeaders& headers, const SectionLayout& section) {
  const std::uint64_t alignment = std::max<std::uint64_t>(headers.sectionAlignment, 1);
  std::uint64_t end =
      (std::uint64_t{section.virtualAddress} + section.sizeOfRawData + alignment - 1) / alignment * alignment;
  end = std::min<std::uint64_t>(end, headers.sizeOfImage);
  for (const SectionLayout& other : headers.sections) {
    if (other.virtualAddress > section.virtualAddress) end = std::min<std::uint64_t>(end, other.virtualAddress);
  }
  return end - section.virtualAddress;
}

MapError ProtectSections(const MappedModule& module) {
  const PeHeaders& headers = module.layout;
  const ImageAccess access(module);
  for (const SectionLayout& section : headers.sections) {
    std::uint8_t* address = module.codeBase + section.virtualAddress;
    if ((section.characteristics & pe::kSectionDiscardable) != 0) {
      // Only memory is given back; a failure leaves the section readable and harms nothing.
      if (section.sizeOfRawData > 0)
        module.memory->Decommit(address, static_cast<std::size_t>(DiscardableExtent(headers, section)));
      continue;
    }
    std::uint64_t size = section.sizeOfRawData;
    if (size == 0) {
      if ((section.characteristics & pe::kSectionInitializedData) != 0) {
        size = headers.sizeOfInitializedData;
      } else if ((section.characteristics & pe::kSectionUninitializedData) != 0) {
        size = headers.sizeOfUninitializedData;
      }
    }
    if (size == 0) continue;
    if (!access.Contains(section.virtualAddress, size)) return MapError::kProtectFailed;
    if (!module.memory->Protect(address, static_cast<std::size_t>(size), SectionProtection(section.characteristics))) {
      return MapError::kProtectFailed;
    }
  }
  return MapError::kNone;
}

MapError RunEntryPoint(MappedModule& module) {
  const void* entry = module.codeBase + module.layout.addressOfEntryPoint;
  if (!CanRunCode(module) || !IsInExecutableSection(module, entry)) return MapError::kEntryPointNotRunnable;
  if (!CallEntryPoint(module, pe::kDllProcessAttach)) return MapError::kEntryPointRefused;
  module.initialised = true;
  return MapError::kNone;
}

MapResult MapSteps(std::span<const std::uint8_t> image, ModuleMemory& memory, ModuleResolver& resolver,
                   MapOptions options) {
  HeaderParse parsed = ParsePeHeaders(image);
  if (parsed.error != MapError::kNone) return {nullptr, parsed.error};

  // The record exists before anything is reserved, so that every later failure, and an
  // allocation failure while it grows, is undone by the record's own release.
  MappedModulePtr module(new MappedModule);
  module->layout = std::move(parsed.headers);
  module->memory = &memory;
  module->resolver = &resolver;

  const MapError reserved = ReserveImage(*module, memory);
  if (reserved != MapError::kNone) return {nullptr, reserved};

  if (const MapError error = CopyHeadersAndSections(*module, image); error != MapError::kNone) return {nullptr, error};
  if (const MapError error = ApplyRelocations(*module); error != MapError::kNone) return {nullptr, error};
  // Imports after relocations, protections after both: the relocation data sits in a section
  // that the protection step discards.
  if (const MapError error = ResolveImports(*module); error != MapError::kNone) return {nullptr, error};
  if (const MapError error = ProtectSections(*module); error != MapError::kNone) return {nullptr, error};
  if (module->layout.addressOfEntryPoint != 0 && options.callEntryPoint) {
    if (const MapError error = RunEntryPoint(*module); error != MapError::kNone) return {nullptr, error};
  }
  return {std::move(module), MapError::kNone};
}

}  // namespace

void ModuleDeleter::operator()(MappedModule* module) const noexcept {
  if (module == nullptr) return;
  if (module->initialised) {
    CallEntryPoint(*module, pe::kDllProcessDetach);
    module->initialised = false;
  }
  for (LibraryHandle library : module->libraries) module->resolver->Release(library);
  module->libraries.clear();
  if (module->codeBase != nullptr) module->memory->Release(module->codeBase, module->reservedSize);
  delete module;
}

MapResult MapModule(std::span<const std::uint8_t> image, ModuleMemory& memory, ModuleResolver& resolver,
                    MapOptions options) {
  try {
    return MapSteps(image, memory, resolver, options);
  } catch (...) {
    // Only allocations can throw here (a resolver is not expected to); the partial record has
    // already been released while the exception left MapSteps.
    return {nullptr, MapError::kOutOfMemory};
  }
}

void FreeModule(MappedModulePtr module) {
  module.reset();
}

bool CanRunCode(const MappedModule& module) {
#if VENDRAL_SKIN_CAN_CALL_IMAGE_CODE
  return module.layout.kind == PeKind::kPe32Plus && module.layout.machine == pe::kMachineAmd64;
#else
  (void)module;
  return false;
#endif
}

bool IsInExecutableSection(const MappedModule& module, const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  const auto base = reinterpret_cast<std::uintptr_t>(module.codeBase);
  if (at < base) return false;
  const std::uint64_t rva = at - base;
  for (const SectionLayout& section : module.layout.sections) {
    if ((section.characteristics & pe::kSectionExecute) == 0 ||
        (section.characteristics & pe::kSectionDiscardable) != 0) {
      continue;
    }
    const std::uint64_t length = section.sizeOfRawData > 0 ? section.sizeOfRawData : module.layout.sectionAlignment;
    if (rva >= section.virtualAddress && rva - section.virtualAddress < length) return true;
  }
  return false;
}

std::uint32_t SectionProtection(std::uint32_t characteristics) {
  // Indexed [executable][readable][writable].
  static constexpr std::uint32_t kTable[2][2][2] = {
      {{protection::kNoAccess, protection::kWriteCopy}, {protection::kReadOnly, protection::kReadWrite}},
      {{protection::kExecute, protection::kExecuteWriteCopy},
       {protection::kExecuteRead, protection::kExecuteReadWrite}},
  };
  const bool executable = (characteristics & pe::kSectionExecute) != 0;
  const bool readable = (characteristics & pe::kSectionRead) != 0;
  const bool writable = (characteristics & pe::kSectionWrite) != 0;
  std::uint32_t value = kTable[executable][readable][writable];
  if ((characteristics & pe::kSectionNotCached) != 0) value |= protection::kNoCache;
  return value;
}

std::string_view Describe(MapError error) {
  switch (error) {
    case MapError::kNone:
      return "mapped";
    case MapError::kNotAnImage:
      return "not a PE image";
    case MapError::kBadHeaders:
      return "damaged image headers";
    case MapError::kImageTooLarge:
      return "image too large";
    case MapError::kNoAddressSpace:
      return "no address space for the image";
    case MapError::kBadSection:
      return "section outside the image or overlapping another";
    case MapError::kCommitFailed:
      return "memory could not be committed";
    case MapError::kBadRelocation:
      return "damaged relocation data";
    case MapError::kBadImport:
      return "damaged import data";
    case MapError::kLibraryNotFound:
      return "imported library not found";
    case MapError::kFunctionNotFound:
      return "imported function not found";
    case MapError::kImportNotAddressable:
      return "imported address does not fit a 32-bit image";
    case MapError::kOutOfMemory:
      return "out of memory";
    case MapError::kProtectFailed:
      return "section protection could not be applied";
    case MapError::kEntryPointNotRunnable:
      return "entry point cannot run on this processor";
    case MapError::kEntryPointRefused:
      return "entry point refused to attach";
  }
  return "unknown";
}

}  // namespace vendral::skin
