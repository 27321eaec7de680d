#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "skin/map_error.h"
#include "skin/module_memory.h"
#include "skin/module_resolver.h"
#include "skin/pe_headers.h"

namespace vendral::skin {

// One image mapped into this process by MapModule.
struct MappedModule {
  std::uint8_t* headers = nullptr;       // the NT headers inside the mapped image
  std::uint8_t* codeBase = nullptr;      // start of the reserved image memory
  std::vector<LibraryHandle> libraries;  // loaded for the imports, in load order
  bool initialised = false;              // the entry point accepted the attach call

  std::uint32_t libraryCount() const { return static_cast<std::uint32_t>(libraries.size()); }

  // What the loader needs to work on and undo the mapping; memory and resolver must outlive it.
  PeHeaders layout;
  std::size_t reservedSize = 0;
  ModuleMemory* memory = nullptr;
  ModuleResolver* resolver = nullptr;
};

struct ModuleDeleter {
  void operator()(MappedModule* module) const noexcept;
};
// Destroying it undoes the mapping as FreeModule does.
using MappedModulePtr = std::unique_ptr<MappedModule, ModuleDeleter>;

struct MapResult {
  MappedModulePtr module;  // null when the mapping failed
  MapError error = MapError::kNone;
};

struct MapOptions {
  // False maps the image completely but never runs its entry point (inspection and fuzzing).
  bool callEntryPoint = true;
};

// Maps a DLL image (PE32 or PE32+) from memory: reserve, copy headers and sections, relocate,
// resolve imports through `resolver`, protect sections, then call the entry point with
// process attach. A failure after the record exists undoes everything done so far. Never throws.
MapResult MapModule(std::span<const std::uint8_t> image, ModuleMemory& memory, ModuleResolver& resolver,
                    MapOptions options = {});

// Calls the entry point with process detach when it accepted attach, releases the imported
// libraries and the image memory. Null is ignored.
void FreeModule(MappedModulePtr module);

// Address of the export named exactly `name` (letter case included); null when there is none.
void* FindExport(const MappedModule& module, std::string_view name);

// True when the image's code can run on this processor: an x86-64 PE32+ image on an x86-64 host.
bool CanRunCode(const MappedModule& module);

// True when `address` lies in a mapped, non-discardable section marked executable.
bool IsInExecutableSection(const MappedModule& module, const void* address);

// The page protection a section's characteristics ask for.
std::uint32_t SectionProtection(std::uint32_t characteristics);

}  // namespace vendral::skin
