#pragma once

#include <cstdint>
#include <string_view>

namespace vendral::skin {

// Opaque handle of a library the resolver loaded for an image's imports.
using LibraryHandle = void*;

// Supplies what a mapped image imports. The caller decides which libraries exist at all: on
// Linux there are no system DLLs, so a program offers only what it chooses to expose.
class ModuleResolver {
 public:
  virtual ~ModuleResolver() = default;

  // Null when no library of that name is offered.
  virtual LibraryHandle Load(std::string_view libraryName) = 0;
  // 0 when the library has no such function.
  virtual std::uintptr_t FindByName(LibraryHandle library, std::string_view functionName) = 0;
  virtual std::uintptr_t FindByOrdinal(LibraryHandle library, std::uint16_t ordinal) = 0;
  virtual void Release(LibraryHandle library) = 0;
};

// Offers no library: an image that imports anything fails to map.
class NoLibraryResolver final : public ModuleResolver {
 public:
  LibraryHandle Load(std::string_view) override { return nullptr; }
  std::uintptr_t FindByName(LibraryHandle, std::string_view) override { return 0; }
  std::uintptr_t FindByOrdinal(LibraryHandle, std::uint16_t) override { return 0; }
  void Release(LibraryHandle) override {}
};

}  // namespace vendral::skin
