#include "module_fuzz_entry.h"

#include "skin/module_loader.h"
#include "skin/module_memory_posix.h"

namespace vendral::skin {
namespace {

// Offers any library and any function, so that fuzzed images reach every import path; the
// addresses handed out are never called.
class AnythingResolver final : public ModuleResolver {
 public:
  LibraryHandle Load(std::string_view) override { return &marker_; }
  std::uintptr_t FindByName(LibraryHandle, std::string_view) override { return Address(); }
  std::uintptr_t FindByOrdinal(LibraryHandle, std::uint16_t) override { return Address(); }
  void Release(LibraryHandle) override {}

 private:
  std::uintptr_t Address() const { return reinterpret_cast<std::uintptr_t>(&marker_) & 0xffffffffu; }
  int marker_ = 0;
};

}  // namespace

MapError MapModuleFromBytes(const std::uint8_t* data, std::size_t size) {
  PosixModuleMemory memory;
  AnythingResolver resolver;
  MapOptions options;
  options.callEntryPoint = false;
  MapResult result = MapModule({data, size}, memory, resolver, options);
  if (result.module) {
    // Export lookups walk the same hostile tables.
    FindExport(*result.module, "SkinH_AttachRes");
    FreeModule(std::move(result.module));
  }
  return result.error;
}

}  // namespace vendral::skin
