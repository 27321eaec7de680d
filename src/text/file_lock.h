#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "text/file_store.h"

namespace vendral::text {

struct LockAttempt;
LockAttempt TryLockFile(const std::string& path, std::string_view holder);

// An exclusive lock on a lock file, held by one process at a time. The system lets it go when the
// process ends however it ends (a crash, a kill), so a lock is never left behind by a dead holder;
// within one process a second lock on the same file is refused as well. Releasing removes the file.
class FileLock {
 public:
  FileLock() = default;
  FileLock(FileLock&& other) noexcept
      : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, kNoHandle)) {}
  FileLock& operator=(FileLock&& other) noexcept {
    if (this != &other) {
      Release();
      path_ = std::move(other.path_);
      handle_ = std::exchange(other.handle_, kNoHandle);
    }
    return *this;
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { Release(); }

  bool Held() const { return handle_ != kNoHandle; }
  // Removes the lock file and lets the lock go; nothing when none is held.
  void Release();

 private:
  friend LockAttempt TryLockFile(const std::string& path, std::string_view holder);
#ifdef _WIN32
  using Handle = void*;
  static constexpr Handle kNoHandle = nullptr;
#else
  using Handle = int;
  static constexpr Handle kNoHandle = -1;
#endif
  std::string path_;
  Handle handle_ = kNoHandle;
};

// TryLockFile takes the lock at `path` without waiting, creating the file; the holder's text (who
// and which process) is written into it for a refused second taker to name.
// How TryLockFile went: the lock, or who holds it, or why the lock file could not be made.
struct LockAttempt {
  FileLock lock;                      // held on success
  std::optional<std::string> holder;  // another holds it: the text it wrote into the file (UTF-8)
  std::optional<FileError> error;     // the lock file could not be created or locked
};

// Who has the lock at `path` now (this process included): the text the holder wrote; none when
// nobody does. Creates nothing.
std::optional<std::string> FileLockHolder(const std::string& path);

// This process's id, for a holder's text.
long CurrentProcessId();

}  // namespace vendral::text
