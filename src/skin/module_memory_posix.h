#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "skin/module_memory.h"

namespace vendral::skin {

// ModuleMemory over mmap, mprotect and madvise. It remembers the protection of every page it
// reserved, which answers IsReadable without probing and keeps it from touching foreign mappings.
// Not thread-safe: the loader runs on one thread.
class PosixModuleMemory final : public ModuleMemory {
 public:
  PosixModuleMemory();
  ~PosixModuleMemory() override;
  PosixModuleMemory(const PosixModuleMemory&) = delete;
  PosixModuleMemory& operator=(const PosixModuleMemory&) = delete;

  void* ReserveAt(std::uintptr_t address, std::size_t size) override;
  void* ReserveAnywhere(std::size_t size, bool below4GiB) override;
  bool Commit(void* address, std::size_t size) override;
  bool Protect(void* address, std::size_t size, std::uint32_t protection) override;
  bool Decommit(void* address, std::size_t size) override;
  void Release(void* base, std::size_t size) override;
  bool IsReadable(const void* address, std::size_t size) const override;

 private:
  struct Reservation {
    std::size_t size = 0;
    std::vector<int> pageProtection;  // PROT_* of each page
  };
  struct PageRange {
    const Reservation* reservation = nullptr;
    std::uintptr_t base = 0;
    std::size_t firstPage = 0;
    std::size_t endPage = 0;  // one past the last
  };

  void* Track(void* base, std::size_t size);
  // The pages of a range lying inside one reservation; reservation null when it does not.
  PageRange Pages(const void* address, std::size_t size, bool inward) const;
  bool SetProtection(const PageRange& range, int prot);

  std::size_t pageSize_;
  std::map<std::uintptr_t, Reservation> reservations_;
};

}  // namespace vendral::skin
