#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "skin/module_loader.h"
#include "skin/pe_layout.h"

namespace vendral::skin {

// Reads and writes inside a mapped image by relative address. Every access is checked against
// SizeOfImage, and reads also against the memory's readability, so that a hostile image can
// neither make the loader fault nor make it write outside the reserved range.
class ImageAccess {
 public:
  explicit ImageAccess(const MappedModule& module)
      : base_(module.codeBase), size_(module.layout.sizeOfImage), memory_(*module.memory) {}

  bool Contains(std::uint64_t rva, std::uint64_t length) const { return rva <= size_ && length <= size_ - rva; }

  bool Readable(std::uint64_t rva, std::uint64_t length) const {
    return Contains(rva, length) && memory_.IsReadable(base_ + rva, static_cast<std::size_t>(length));
  }

  template <typename T>
  std::optional<T> Read(std::uint64_t rva) const {
    if (!Readable(rva, sizeof(T))) return std::nullopt;
    return pe::LoadLe<T>(base_ + rva);
  }

  // Writes go only to memory the loader itself committed read-write while mapping.
  template <typename T>
  bool Write(std::uint64_t rva, T value) const {
    if (!Contains(rva, sizeof(T))) return false;
    pe::WriteLe<T>(base_ + rva, value);
    return true;
  }

  // The zero-terminated text at `rva`; none when it runs off the image or into unreadable memory.
  std::optional<std::string_view> CString(std::uint64_t rva) const {
    for (std::uint64_t at = rva;; ++at) {
      // Any page boundary is a multiple of 4096, so checking there covers every page crossed.
      if ((at == rva || at % 4096 == 0) && !Readable(at, 1)) return std::nullopt;
      if (!Contains(at, 1)) return std::nullopt;
      if (base_[at] == 0) {
        return std::string_view(reinterpret_cast<const char*>(base_ + rva), static_cast<std::size_t>(at - rva));
      }
    }
  }

 private:
  std::uint8_t* base_;
  std::uint64_t size_;
  const ModuleMemory& memory_;
};

}  // namespace vendral::skin
