#include "skin/module_memory_posix.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

namespace vendral::skin {
namespace {

std::optional<int> ToProt(std::uint32_t value) {
  switch (value & ~protection::kNoCache) {  // no uncached user mappings on Linux; the flag is dropped
    case protection::kNoAccess:
      return PROT_NONE;
    case protection::kReadOnly:
      return PROT_READ;
    case protection::kReadWrite:
    case protection::kWriteCopy:
      return PROT_READ | PROT_WRITE;  // private mappings copy on write anyway
    case protection::kExecute:
      return PROT_EXEC;
    case protection::kExecuteRead:
      return PROT_READ | PROT_EXEC;
    case protection::kExecuteReadWrite:
    case protection::kExecuteWriteCopy:
      return PROT_READ | PROT_WRITE | PROT_EXEC;
    default:
      return std::nullopt;
  }
}

void* MapNone(void* hint, std::size_t size, int extraFlags) {
  void* base = ::mmap(hint, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | extraFlags, -1, 0);
  return base == MAP_FAILED ? nullptr : base;
}

}  // namespace

PosixModuleMemory::PosixModuleMemory() : pageSize_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) {}

PosixModuleMemory::~PosixModuleMemory() {
  for (auto& [base, reservation] : reservations_) ::munmap(reinterpret_cast<void*>(base), reservation.size);
}

void* PosixModuleMemory::Track(void* base, std::size_t size) {
  Reservation reservation;
  reservation.size = size;
  reservation.pageProtection.assign(size / pageSize_, PROT_NONE);
  reservations_.emplace(reinterpret_cast<std::uintptr_t>(base), std::move(reservation));
  return base;
}

void* PosixModuleMemory::ReserveAt(std::uintptr_t address, std::size_t size) {
  if (size == 0 || address == 0 || address % pageSize_ != 0) return nullptr;
  const std::size_t rounded = (size + pageSize_ - 1) / pageSize_ * pageSize_;
  if (rounded < size || address + rounded < address) return nullptr;
  void* wanted = reinterpret_cast<void*>(address);
#ifdef MAP_FIXED_NOREPLACE
  void* base = MapNone(wanted, rounded, MAP_FIXED_NOREPLACE);
#else
  void* base = MapNone(wanted, rounded, 0);
#endif
  // Kernels before 4.17 read the flag as a mere hint and may place the mapping elsewhere.
  if (base != nullptr && base != wanted) {
    ::munmap(base, rounded);
    return nullptr;
  }
  return base == nullptr ? nullptr : Track(base, rounded);
}

void* PosixModuleMemory::ReserveAnywhere(std::size_t size, bool below4GiB) {
  if (size == 0) return nullptr;
  const std::size_t rounded = (size + pageSize_ - 1) / pageSize_ * pageSize_;
  if (rounded < size) return nullptr;
  int flags = 0;
#ifdef MAP_32BIT
  if (below4GiB) flags |= MAP_32BIT;
#endif
  void* base = MapNone(nullptr, rounded, flags);
  if (base == nullptr) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(base);
  if (below4GiB && (start >= k4GiB || rounded > k4GiB - start)) {
    ::munmap(base, rounded);
    return nullptr;
  }
  return Track(base, rounded);
}

PosixModuleMemory::PageRange PosixModuleMemory::Pages(const void* address, std::size_t size, bool inward) const {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  auto it = reservations_.upper_bound(at);
  if (it == reservations_.begin()) return {};
  --it;
  const std::uintptr_t base = it->first;
  const Reservation& reservation = it->second;
  if (at < base || at - base > reservation.size || size > reservation.size - (at - base)) return {};
  const std::size_t begin = at - base;
  const std::size_t end = begin + size;
  PageRange range;
  range.reservation = &reservation;
  range.base = base;
  if (inward) {
    range.firstPage = (begin + pageSize_ - 1) / pageSize_;
    range.endPage = std::max(range.firstPage, end / pageSize_);
  } else {
    range.firstPage = begin / pageSize_;
    range.endPage = size == 0 ? range.firstPage : (end + pageSize_ - 1) / pageSize_;
  }
  return range;
}

bool PosixModuleMemory::SetProtection(const PageRange& range, int prot) {
  if (range.endPage == range.firstPage) return true;
  void* start = reinterpret_cast<void*>(range.base + range.firstPage * pageSize_);
  if (::mprotect(start, (range.endPage - range.firstPage) * pageSize_, prot) != 0) return false;
  std::vector<int>& pages = reservations_.at(range.base).pageProtection;
  std::fill(pages.begin() + static_cast<std::ptrdiff_t>(range.firstPage),
            pages.begin() + static_cast<std::ptrdiff_t>(range.endPage), prot);
  return true;
}

bool PosixModuleMemory::Commit(void* address, std::size_t size) {
  const PageRange range = Pages(address, size, false);
  return range.reservation != nullptr && SetProtection(range, PROT_READ | PROT_WRITE);
}

bool PosixModuleMemory::Protect(void* address, std::size_t size, std::uint32_t value) {
  const auto prot = ToProt(value);
  const PageRange range = Pages(address, size, false);
  return prot && range.reservation != nullptr && SetProtection(range, *prot);
}

bool PosixModuleMemory::Decommit(void* address, std::size_t size) {
  const PageRange range = Pages(address, size, true);
  if (range.reservation == nullptr) return false;
  if (range.endPage == range.firstPage) return true;
  void* start = reinterpret_cast<void*>(range.base + range.firstPage * pageSize_);
  const std::size_t length = (range.endPage - range.firstPage) * pageSize_;
  // Dropping private anonymous pages returns their memory; they come back as zeros.
  if (::madvise(start, length, MADV_DONTNEED) != 0) return false;
  return SetProtection(range, PROT_NONE);
}

void PosixModuleMemory::Release(void* base, std::size_t) {
  auto it = reservations_.find(reinterpret_cast<std::uintptr_t>(base));
  if (it == reservations_.end()) return;
  ::munmap(base, it->second.size);
  reservations_.erase(it);
}

bool PosixModuleMemory::IsReadable(const void* address, std::size_t size) const {
  const PageRange range = Pages(address, size, false);
  if (range.reservation == nullptr) return false;
  for (std::size_t page = range.firstPage; page < range.endPage; ++page) {
    if ((range.reservation->pageProtection[page] & PROT_READ) == 0) return false;
  }
  return true;
}

}  // namespace vendral::skin
