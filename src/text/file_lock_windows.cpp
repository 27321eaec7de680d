#include <windows.h>

#include <cerrno>
#include <utility>

#include "text/file_lock.h"
#include "text/wide_text.h"

// LockFileEx locks belong to the handle, so a second handle in the same process is refused too, and
// the system drops them when the process ends. The locked byte lies far past the holder's text, so
// a refused taker can still read who holds the file.
namespace vendral::text {
namespace {

constexpr DWORD kLockedOffsetHigh = 0x7FFFFFFF;

bool LockByte(HANDLE file, DWORD flags) {
  OVERLAPPED at{};
  at.OffsetHigh = kLockedOffsetHigh;
  return LockFileEx(file, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

std::string ReadHolder(HANDLE file) {
  char buffer[1024];
  DWORD got = 0;
  OVERLAPPED start{};
  if (!ReadFile(file, buffer, sizeof buffer, &got, &start)) return {};
  return std::string(buffer, got);
}

HANDLE OpenLockFile(const std::string& path, DWORD access, DWORD disposition) {
  // A lock file named with a leading "." (one beside a package) is hidden here as it is on Linux.
  const size_t nameStart = path.find_last_of("/\\");
  const bool dotName = path.size() > nameStart + 1 && path[nameStart + 1] == '.';
  return CreateFileW(WidePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     disposition, dotName ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Whether `file` is still the file the folder holds at `path`: a holder that released marked its
// file for deletion, and a lock taken on that file, which goes with its last handle, would guard
// nothing. Such a file refuses new opens, so a fresh open that fails or finds another file says so.
bool StillThere(HANDLE file, const std::string& path) {
  const HANDLE named = OpenLockFile(path, 0, OPEN_EXISTING);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION held{};
  BY_HANDLE_FILE_INFORMATION found{};
  const bool same = GetFileInformationByHandle(file, &held) && GetFileInformationByHandle(named, &found) &&
                    held.dwVolumeSerialNumber == found.dwVolumeSerialNumber &&
                    held.nFileIndexHigh == found.nFileIndexHigh && held.nFileIndexLow == found.nFileIndexLow;
  CloseHandle(named);
  return same;
}

// A refused lock may be only a reader asking who holds it (FileLockHolder holds a shared lock for
// an instant): the taker tries a few times before it believes the file is held.
constexpr int kHeldTries = 10;
constexpr DWORD kHeldPauseMs = 5;

}  // namespace

void FileLock::Release() {
  if (handle_ == kNoHandle) return;
  DeleteFileW(WidePath(path_).c_str());  // removed once the handle below closes
  CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = kNoHandle;
}

LockAttempt TryLockFile(const std::string& path, std::string_view holder) {
  LockAttempt attempt;
  for (int round = 0; round < 20; ++round) {
    HANDLE file = INVALID_HANDLE_VALUE;
    // A file a releasing holder has just removed refuses opens until its last handle closes.
    for (int tries = 0; tries < 20; ++tries) {
      file = OpenLockFile(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
      if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED) break;
      Sleep(10);
    }
    if (file == INVALID_HANDLE_VALUE) {
      attempt.error = FileError{path, ErrnoFromLastError()};
      return attempt;
    }
    bool locked = false;
    DWORD code = ERROR_SUCCESS;
    for (int tries = 0; tries < kHeldTries && !locked; ++tries) {
      if (tries > 0) Sleep(kHeldPauseMs);
      locked = LockByte(file, LOCKFILE_EXCLUSIVE_LOCK);
      if (!locked) code = GetLastError();
      if (!locked && code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING) break;
    }
    if (!locked) {
      if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING)
        attempt.holder = ReadHolder(file);
      else
        attempt.error = FileError{path, EIO};
      CloseHandle(file);
      return attempt;
    }
    if (!StillThere(file, path)) {
      CloseHandle(file);  // its holder released it meanwhile: lock the file that stands there now
      Sleep(10);
      continue;
    }
    DWORD written = 0;
    if (!SetEndOfFile(file) || !WriteFile(file, holder.data(), static_cast<DWORD>(holder.size()), &written, nullptr) ||
        written != holder.size()) {
      attempt.error = FileError{path, ErrnoFromLastError()};
      CloseHandle(file);
      return attempt;
    }
    attempt.lock.path_ = path;
    attempt.lock.handle_ = file;
    return attempt;
  }
  attempt.error = FileError{path, EAGAIN};
  return attempt;
}

std::optional<std::string> FileLockHolder(const std::string& path) {
  const HANDLE file = OpenLockFile(path, GENERIC_READ, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) {
    // A lock file refuses opens only while its releasing holder is removing it.
    if (GetLastError() == ERROR_ACCESS_DENIED) return std::string();
    return std::nullopt;
  }
  std::optional<std::string> holder;
  // A shared lock is refused while the exclusive one is held; one that was taken goes with the handle.
  if (!LockByte(file, 0)) holder = ReadHolder(file);
  CloseHandle(file);
  return holder;
}

long CurrentProcessId() {
  return static_cast<long>(GetCurrentProcessId());
}

}  // namespace vendral::text
