#include "skin/module_memory_windows.h"

#include <windows.h>

#include <algorithm>

namespace vendral::skin {
namespace {

bool Readable(DWORD protect) {
  if ((protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0) return false;
  const DWORD base = protect & 0xFF;
  return base == PAGE_READONLY || base == PAGE_READWRITE || base == PAGE_WRITECOPY || base == PAGE_EXECUTE_READ ||
         base == PAGE_EXECUTE_READWRITE || base == PAGE_EXECUTE_WRITECOPY;
}

}  // namespace

WindowsModuleMemory::WindowsModuleMemory() {
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  pageSize_ = info.dwPageSize;
  granularity_ = info.dwAllocationGranularity;
}

WindowsModuleMemory::~WindowsModuleMemory() {
  for (const auto& [base, size] : reservations_) ::VirtualFree(reinterpret_cast<void*>(base), 0, MEM_RELEASE);
}

void* WindowsModuleMemory::ReserveAt(std::uintptr_t address, std::size_t size) {
  // Windows places reservations on its allocation granularity (64 KiB), not on pages.
  if (size == 0 || address == 0 || address % granularity_ != 0) return nullptr;
  const std::size_t rounded = (size + pageSize_ - 1) / pageSize_ * pageSize_;
  if (rounded < size || address + rounded < address) return nullptr;
  void* wanted = reinterpret_cast<void*>(address);
  void* base = ::VirtualAlloc(wanted, rounded, MEM_RESERVE, PAGE_NOACCESS);
  if (base == nullptr) return nullptr;
  if (base != wanted) {
    ::VirtualFree(base, 0, MEM_RELEASE);
    return nullptr;
  }
  reservations_.emplace(address, rounded);
  return base;
}

void* WindowsModuleMemory::ReserveAnywhere(std::size_t size, bool below4GiB) {
  if (size == 0) return nullptr;
  const std::size_t rounded = (size + pageSize_ - 1) / pageSize_ * pageSize_;
  if (rounded < size) return nullptr;
  if (!below4GiB) {
    void* base = ::VirtualAlloc(nullptr, rounded, MEM_RESERVE, PAGE_NOACCESS);
    if (base != nullptr) reservations_.emplace(reinterpret_cast<std::uintptr_t>(base), rounded);
    return base;
  }
  // No portable flag asks for low memory on 64-bit Windows: walk the free regions below 4 GiB.
  std::uintptr_t at = granularity_;
  MEMORY_BASIC_INFORMATION region{};
  while (at < k4GiB && ::VirtualQuery(reinterpret_cast<void*>(at), &region, sizeof region) == sizeof region) {
    const auto regionStart = reinterpret_cast<std::uintptr_t>(region.BaseAddress);
    const std::uintptr_t regionEnd = regionStart + region.RegionSize;
    if (region.State == MEM_FREE) {
      const std::uintptr_t start = (std::max(regionStart, at) + granularity_ - 1) / granularity_ * granularity_;
      if (start < regionEnd && regionEnd - start >= rounded && start + rounded <= k4GiB) {
        if (void* base = ReserveAt(start, rounded)) return base;
      }
    }
    if (regionEnd <= at) break;
    at = regionEnd;
  }
  return nullptr;
}

WindowsModuleMemory::PageRange WindowsModuleMemory::Pages(const void* address, std::size_t size, bool inward) const {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  auto it = reservations_.upper_bound(at);
  if (it == reservations_.begin()) return {};
  --it;
  const auto [base, reserved] = *it;
  if (at - base > reserved || size > reserved - (at - base)) return {};
  const std::size_t begin = at - base;
  const std::size_t end = begin + size;
  std::size_t first = 0;
  std::size_t last = 0;  // one past, in pages
  if (inward) {
    first = (begin + pageSize_ - 1) / pageSize_;
    last = std::max(first, end / pageSize_);
  } else {
    first = begin / pageSize_;
    last = size == 0 ? first : (end + pageSize_ - 1) / pageSize_;
  }
  return {true, base + first * pageSize_, (last - first) * pageSize_};
}

bool WindowsModuleMemory::Commit(void* address, std::size_t size) {
  const PageRange range = Pages(address, size, false);
  if (!range.inside) return false;
  if (range.length == 0) return true;
  return ::VirtualAlloc(reinterpret_cast<void*>(range.start), range.length, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

bool WindowsModuleMemory::Protect(void* address, std::size_t size, std::uint32_t value) {
  const PageRange range = Pages(address, size, false);
  if (!range.inside) return false;
  if (range.length == 0) return true;
  DWORD previous = 0;
  return ::VirtualProtect(reinterpret_cast<void*>(range.start), range.length, value, &previous) != 0;
}

bool WindowsModuleMemory::Decommit(void* address, std::size_t size) {
  const PageRange range = Pages(address, size, true);
  if (!range.inside) return false;
  if (range.length == 0) return true;
  return ::VirtualFree(reinterpret_cast<void*>(range.start), range.length, MEM_DECOMMIT) != 0;
}

void WindowsModuleMemory::Release(void* base, std::size_t) {
  auto it = reservations_.find(reinterpret_cast<std::uintptr_t>(base));
  if (it == reservations_.end()) return;
  ::VirtualFree(base, 0, MEM_RELEASE);
  reservations_.erase(it);
}

bool WindowsModuleMemory::IsReadable(const void* address, std::size_t size) const {
  const PageRange range = Pages(address, size, false);
  if (!range.inside) return false;
  std::uintptr_t at = range.start;
  const std::uintptr_t end = range.start + range.length;
  while (at < end) {
    MEMORY_BASIC_INFORMATION region{};
    if (::VirtualQuery(reinterpret_cast<void*>(at), &region, sizeof region) != sizeof region) return false;
    if (region.State != MEM_COMMIT || !Readable(region.Protect)) return false;
    at = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
  }
  return true;
}

}  // namespace vendral::skin
