#pragma once

#include <cstddef>
#include <cstdint>

namespace vendral::skin {

// Page protections in the values the PE loader computes from section flags.
namespace protection {
inline constexpr std::uint32_t kNoAccess = 0x01;
inline constexpr std::uint32_t kReadOnly = 0x02;
inline constexpr std::uint32_t kReadWrite = 0x04;
inline constexpr std::uint32_t kWriteCopy = 0x08;
inline constexpr std::uint32_t kExecute = 0x10;
inline constexpr std::uint32_t kExecuteRead = 0x20;
inline constexpr std::uint32_t kExecuteReadWrite = 0x40;
inline constexpr std::uint32_t kExecuteWriteCopy = 0x80;
inline constexpr std::uint32_t kNoCache = 0x200;
}  // namespace protection

// The end of the low 4 GiB, where an image whose code addresses itself in 32 bits must lie.
constexpr std::uintptr_t k4GiB = std::uintptr_t{1} << 32;

// The address-space operations the module loader needs from the operating system. Every call
// other than the reservations acts only inside a range this object reserved and refuses the rest;
// ranges are rounded out to whole pages, except Decommit, which touches only the pages lying
// wholly inside its range so that a neighbour sharing a page keeps its contents.
class ModuleMemory {
 public:
  virtual ~ModuleMemory() = default;

  // Reserves `size` bytes at exactly `address`; null when that range is not free.
  virtual void* ReserveAt(std::uintptr_t address, std::size_t size) = 0;
  // Reserves `size` bytes wherever there is room, below 4 GiB when `below4GiB`; null when refused.
  virtual void* ReserveAnywhere(std::size_t size, bool below4GiB) = 0;
  // Makes the range usable read-write; pages never committed before read as zeros.
  virtual bool Commit(void* address, std::size_t size) = 0;
  virtual bool Protect(void* address, std::size_t size, std::uint32_t protection) = 0;
  // Gives the pages back; they read as zeros when committed again.
  virtual bool Decommit(void* address, std::size_t size) = 0;
  // Gives up a whole reservation made by this object.
  virtual void Release(void* base, std::size_t size) = 0;
  // True when every byte of the range can be read without a fault.
  virtual bool IsReadable(const void* address, std::size_t size) const = 0;
};

}  // namespace vendral::skin
