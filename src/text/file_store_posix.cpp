#include "text/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "text/atomic_file.h"

namespace vendral::text {
namespace {

std::optional<FileError> Failed(const std::string& path) {
  return FileError{path, errno};
}

// Writes all of `bytes` to `fd`, going on after short writes and interruptions.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// A rename or a new file is on the disk only once its folder is.
void SyncFolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const int fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes a new file at `path` and flushes it to the disk when `sync`; on failure nothing is left.
std::optional<FileError> WriteNewFile(const std::string& path, const ContentPieces& content, bool sync) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Failed(path);
  // The error is taken when the write fails: the content's own work after it may change errno.
  int writeError = 0;
  bool done = true;
  content([&](std::string_view piece) {
    if (done && !WriteAll(fd, piece)) {
      done = false;
      writeError = errno;
    }
    return done;
  });
  if (done && sync && ::fsync(fd) != 0) {
    done = false;
    writeError = errno;
  }
  done = ::close(fd) == 0 && done;
  if (done) return std::nullopt;
  const int code = writeError != 0 ? writeError : errno;
  ::unlink(path.c_str());
  return FileError{path, code};
}

std::optional<FileError> WriteNewFile(const std::string& path, std::string_view bytes, bool sync) {
  return WriteNewFile(path, OnePiece(bytes), sync);
}

}  // namespace

std::optional<FileError> DiskFileStore::WriteFile(const std::string& path, std::string_view bytes) {
  errno = 0;
  return WriteNewFile(path, bytes, false);
}

std::optional<FileError> DiskFileStore::AppendDurably(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return Failed(path);
  struct stat before {};
  const bool created = ::fstat(fd, &before) == 0 && before.st_size == 0;
  const bool written = WriteAll(fd, bytes) && ::fdatasync(fd) == 0;
  const int code = errno;
  ::close(fd);
  if (!written) return FileError{path, code};
  if (created) SyncFolderOf(path);
  return std::nullopt;
}

std::optional<FileError> DiskFileStore::Truncate(const std::string& path, size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return Failed(path);
  const bool cut = ::ftruncate(fd, static_cast<off_t>(size)) == 0 && ::fdatasync(fd) == 0;
  const int code = errno;
  ::close(fd);
  if (!cut) return FileError{path, code};
  return std::nullopt;
}

std::optional<FileError> DiskFileStore::ReplaceFileInPieces(const std::string& path, const ContentPieces& content) {
  const std::string temp = SiblingTempPath(path);
  errno = 0;
  if (auto error = WriteNewFile(temp, content, true)) return error;
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int code = errno;
    ::unlink(temp.c_str());
    return FileError{path, code};
  }
  SyncFolderOf(path);
  return std::nullopt;
}

std::optional<FileError> DiskFileStore::ProveWritableFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return FileError{folder, error.value()};
  const std::string probe = SiblingTempPath((std::filesystem::path(folder) / ".vendral-probe").string());
  errno = 0;
  if (auto failed = WriteNewFile(probe, "probe", false)) return FileError{folder, failed->code};
  ::unlink(probe.c_str());
  return std::nullopt;
}

std::optional<FileError> DiskFileStore::RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Failed(path);
  return std::nullopt;
}

}  // namespace vendral::text
