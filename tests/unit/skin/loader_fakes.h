/*
 * Test doubles for the module loader. RecordingMemory forwards each memory call to the POSIX
 * implementation and appends commits, protections and decommits to a shared LoaderLog.
 * FakeResolver serves the libraries and functions a test registers with Offer, and appends loads,
 * lookups and releases to the same log. Because both write to one log, a test can check how memory
 * steps and import steps interleave. Each keeps an outstanding counter that rises on a successful
 * reservation or library load and falls on each release, so a test can require zero after a failed
 * map.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "skin/module_memory_posix.h"
#include "skin/module_resolver.h"

namespace vendral::testing {

// One call the loader made, in the order made; memory ranges relative to the image start.
struct LoaderEvent {
  // For "ordinal" events the ordinal is stored in rva. "load" and "name" events carry their name
  // and leave the numbers zero.
  std::string call;  // "commit", "protect", "decommit", "load", "name", "ordinal", "release"
  std::uint64_t rva = 0;
  std::uint64_t size = 0;
  std::uint32_t protection = 0;
  std::string name;
};
using LoaderLog = std::vector<LoaderEvent>;

// Real memory that logs what the loader does with it, can refuse the preferred base so that the
// image is relocated, and counts reservations still held.
class RecordingMemory final : public skin::ModuleMemory {
 public:
  // The log is held by reference and must outlive this object, so fixtures declare it before the
  // memory.
  explicit RecordingMemory(LoaderLog& log) : log_(log) {}

  bool refusePreferredBase = false;
  int outstanding = 0;
  // Start of the latest successful reservation, which logged addresses subtract. Events logged
  // before any reservation record absolute addresses, and a second reservation rebases every later
  // event.
  std::uintptr_t base = 0;

  // With refusePreferredBase set, the real memory is never asked, so the caller sees the preferred
  // address as unavailable.
  void* ReserveAt(std::uintptr_t address, std::size_t size) override {
    return refusePreferredBase ? nullptr : Remember(real_.ReserveAt(address, size));
  }
  void* ReserveAnywhere(std::size_t size, bool below4GiB) override {
    return Remember(real_.ReserveAnywhere(size, below4GiB));
  }
  bool Commit(void* address, std::size_t size) override {
    Log("commit", address, size, 0);
    return real_.Commit(address, size);
  }
  bool Protect(void* address, std::size_t size, std::uint32_t protection) override {
    Log("protect", address, size, protection);
    return real_.Protect(address, size, protection);
  }
  bool Decommit(void* address, std::size_t size) override {
    Log("decommit", address, size, 0);
    return real_.Decommit(address, size);
  }
  // Releases are not logged, and outstanding drops on every call.
  void Release(void* address, std::size_t size) override {
    --outstanding;
    real_.Release(address, size);
  }
  bool IsReadable(const void* address, std::size_t size) const override { return real_.IsReadable(address, size); }

 private:
  // Only a non-null reservation is counted and becomes the new base.
  void* Remember(void* reserved) {
    if (reserved != nullptr) {
      ++outstanding;
      base = reinterpret_cast<std::uintptr_t>(reserved);
    }
    return reserved;
  }
  // Example: with base 0x7f0000000000, a commit at 0x7f0000001000 is logged with rva 0x1000.
  void Log(const char* call, void* address, std::size_t size, std::uint32_t protection) {
    log_.push_back({call, reinterpret_cast<std::uintptr_t>(address) - base, size, protection, {}});
  }

  LoaderLog& log_;
  skin::PosixModuleMemory real_;
};

// Offers the libraries and functions a test lists, logs each request and counts handles held.
class FakeResolver final : public skin::ModuleResolver {
 public:
  explicit FakeResolver(LoaderLog& log) : log_(log) {}

  int outstanding = 0;

  // The first Offer for a library creates its entry, and offering the same function again replaces
  // its address.
  void Offer(const std::string& library, const std::string& function, std::uintptr_t address) {
    libraries_[library].byName[function] = address;
  }
  void Offer(const std::string& library, std::uint16_t ordinal, std::uintptr_t address) {
    libraries_[library].byOrdinal[ordinal] = address;
  }
  // Returns a handle without logging or counting, and creates an empty library if the name was
  // never offered. std::map keeps element addresses stable, so handles stay valid across later
  // Offer calls.
  skin::LibraryHandle HandleOf(const std::string& library) { return &libraries_[library]; }

  // Every request is logged, found or not. Only a found library raises outstanding, and an unknown
  // name yields nullptr.
  skin::LibraryHandle Load(std::string_view name) override {
    log_.push_back({"load", 0, 0, 0, std::string(name)});
    auto found = libraries_.find(std::string(name));
    if (found == libraries_.end()) return nullptr;
    ++outstanding;
    return &found->second;
  }
  // The handle is cast back to Library, so it must come from this resolver's Load or HandleOf. An
  // unknown name gives 0.
  std::uintptr_t FindByName(skin::LibraryHandle library, std::string_view name) override {
    log_.push_back({"name", 0, 0, 0, std::string(name)});
    const auto& table = static_cast<Library*>(library)->byName;
    auto found = table.find(std::string(name));
    return found == table.end() ? 0 : found->second;
  }
  std::uintptr_t FindByOrdinal(skin::LibraryHandle library, std::uint16_t ordinal) override {
    log_.push_back({"ordinal", ordinal, 0, 0, {}});
    const auto& table = static_cast<Library*>(library)->byOrdinal;
    auto found = table.find(ordinal);
    return found == table.end() ? 0 : found->second;
  }
  // Decrements for any handle passed, without checking it.
  void Release(skin::LibraryHandle) override {
    log_.push_back({"release", 0, 0, 0, {}});
    --outstanding;
  }

 private:
  struct Library {
    std::map<std::string, std::uintptr_t> byName;
    std::map<std::uint16_t, std::uintptr_t> byOrdinal;
  };

  LoaderLog& log_;
  std::map<std::string, Library> libraries_;
};

}  // namespace vendral::testing
