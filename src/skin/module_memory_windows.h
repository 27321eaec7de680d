#pragma once

#include <cstdint>
#include <map>

#include "skin/module_memory.h"

namespace vendral::skin {

// ModuleMemory over VirtualAlloc, VirtualProtect and VirtualFree. The loader's protection values
// are Windows' own PAGE_* values, so they pass through unchanged. It remembers its reservations so
// that it never acts on memory it did not reserve. Not thread-safe: the loader runs on one thread.
class WindowsModuleMemory final : public ModuleMemory {
 public:
  WindowsModuleMemory();
  ~WindowsModuleMemory() override;
  WindowsModuleMemory(const WindowsModuleMemory&) = delete;
  WindowsModuleMemory& operator=(const WindowsModuleMemory&) = delete;

  void* ReserveAt(std::uintptr_t address, std::size_t size) override;
  void* ReserveAnywhere(std::size_t size, bool below4GiB) override;
  bool Commit(void* address, std::size_t size) override;
  bool Protect(void* address, std::size_t size, std::uint32_t protection) override;
  bool Decommit(void* address, std::size_t size) override;
  void Release(void* base, std::size_t size) override;
  bool IsReadable(const void* address, std::size_t size) const override;

 private:
  struct PageRange {
    bool inside = false;
    std::uintptr_t start = 0;
    std::size_t length = 0;  // whole pages; may be zero
  };
  // The pages of a range lying inside one reservation; `inside` false when it does not.
  PageRange Pages(const void* address, std::size_t size, bool inward) const;

  std::size_t pageSize_;
  std::size_t granularity_;
  std::map<std::uintptr_t, std::size_t> reservations_;  // base -> size
};

}  // namespace vendral::skin
