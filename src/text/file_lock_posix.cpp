#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "text/file_lock.h"

// Open-file-description locks (F_OFD_SETLK) belong to the open file, so a second open in the same
// process is refused too, and the kernel drops them with the last descriptor when the process dies.
// Unlike flock(), they can be tested without being taken (F_OFD_GETLK): naming the holder never
// makes a run starting at that moment see the file as held.
namespace vendral::text {
namespace {

struct flock WholeFile(short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 0;  // to the end, however long the file grows
  return range;
}

// Whether `fd` is still the file at `path`: a holder that released removed the file, and a lock
// taken on the removed file would guard nothing.
bool StillThere(int fd, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

std::string ReadHolder(int fd) {
  std::string text;
  char buffer[256];
  ssize_t got = 0;
  while (text.size() < 1024 && (got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0)
    text.append(buffer, static_cast<size_t>(got));
  return text;
}

}  // namespace

void FileLock::Release() {
  if (handle_ == kNoHandle) return;
  // Removed while still locked, so that no one can lock this file between the two steps.
  ::unlink(path_.c_str());
  ::close(handle_);
  handle_ = kNoHandle;
}

LockAttempt TryLockFile(const std::string& path, std::string_view holder) {
  LockAttempt attempt;
  for (int tries = 0; tries < 20; ++tries) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      attempt.error = FileError{path, errno};
      return attempt;
    }
    struct flock exclusive = WholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &exclusive) != 0) {
      const int code = errno;
      if (code == EAGAIN || code == EACCES)
        attempt.holder = ReadHolder(fd);
      else
        attempt.error = FileError{path, code};
      ::close(fd);
      return attempt;
    }
    if (!StillThere(fd, path)) {
      ::close(fd);  // its holder released it meanwhile: lock the file that stands there now
      continue;
    }
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, holder.data(), holder.size(), 0) != static_cast<ssize_t>(holder.size())) {
      attempt.error = FileError{path, errno};
      ::unlink(path.c_str());
      ::close(fd);
      return attempt;
    }
    attempt.lock.path_ = path;
    attempt.lock.handle_ = fd;
    return attempt;
  }
  attempt.error = FileError{path, EAGAIN};
  return attempt;
}

std::optional<std::string> FileLockHolder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // Asks whether an exclusive lock could be placed, without placing it.
  std::optional<std::string> holder;
  struct flock probe = WholeFile(F_WRLCK);
  if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) holder = ReadHolder(fd);
  ::close(fd);
  return holder;
}

long CurrentProcessId() {
  return static_cast<long>(::getpid());
}

}  // namespace vendral::text
