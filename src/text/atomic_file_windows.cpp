#include <windows.h>
// windows.h names ReplaceFileW "ReplaceFile", the name of a FileStore member.
#undef ReplaceFile

#include <atomic>
#include <string>

#include "text/atomic_file.h"
#include "text/file_store.h"
#include "text/wide_text.h"

namespace vendral::text {
namespace {

std::string LastErrorText(const std::string& what, const std::string& path) {
  return what + " " + path + ": Windows error " + std::to_string(GetLastError());
}

// Pushes a written file's bytes to the disk so that the rename cannot publish a file whose content
// is still only in memory.
std::string FlushFile(const std::string& path) {
  const HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastErrorText("cannot open", path);
  const bool flushed = FlushFileBuffers(file) != 0;
  const std::string error = flushed ? std::string() : LastErrorText("cannot flush", path);
  CloseHandle(file);
  return error;
}

}  // namespace

std::string SiblingTempPath(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".part-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter.fetch_add(1));
}

std::string CommitTempFile(const std::string& tempPath, const std::string& path) {
  std::string error = FlushFile(tempPath);
  if (error.empty() && !MoveFileExW(WidePath(tempPath).c_str(), WidePath(path).c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = LastErrorText("cannot replace", path);
  if (!error.empty()) DeleteFileW(WidePath(tempPath).c_str());
  return error;
}

std::string ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  const std::optional<FileError> error = DiskFileStore().ReplaceFile(path, bytes);
  return error ? "cannot write " + error->Describe() : std::string();
}

}  // namespace vendral::text
