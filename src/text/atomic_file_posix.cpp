#include "text/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "text/file_store.h"

namespace vendral::text {
namespace {

std::string ErrnoText(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// Pushes a written file's bytes to the disk so that the rename cannot publish a file whose content
// is still only in memory.
std::string SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ErrnoText("cannot open", path);
  const bool synced = ::fsync(fd) == 0;
  const std::string error = synced ? std::string() : ErrnoText("cannot flush", path);
  ::close(fd);
  return error;
}

}  // namespace

std::string SiblingTempPath(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

std::string CommitTempFile(const std::string& tempPath, const std::string& path) {
  std::string error = SyncFile(tempPath);
  if (error.empty()) {
    std::error_code code;
    std::filesystem::rename(tempPath, path, code);
    if (code) error = "cannot replace " + path + ": " + code.message();
  }
  if (!error.empty()) {
    std::error_code ignored;
    std::filesystem::remove(tempPath, ignored);
  }
  return error;
}

std::string ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  const std::optional<FileError> error = DiskFileStore().ReplaceFile(path, bytes);
  return error ? "cannot write " + error->Describe() : std::string();
}

}  // namespace vendral::text
