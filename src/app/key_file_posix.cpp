// The keys file on Linux: a plain text file only its owner may read or write (mode 0600), in a
// folder only its owner may enter (0700).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/key_file.h"
#include "text/atomic_file.h"
#include "text/whole_file.h"

namespace vendral::app {
namespace {

std::string ErrnoText(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// Writes all of `text` to `fd`; false with errno set when the disk refused part of it.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

KeyFileText ReadKeyFile(const std::string& path) {
  KeyFileText read;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return read;
    read.status = KeyFileText::Status::Unreadable;
    read.error = ErrnoText("cannot read", path);
    return read;
  }
  read.readableByOthers = (info.st_mode & (S_IRGRP | S_IROTH)) != 0;
  if (!text::ReadWholeFile(path, read.text)) {
    read.status = KeyFileText::Status::Unreadable;
    read.error = ErrnoText("cannot read", path);
    return read;
  }
  read.status = KeyFileText::Status::Read;
  return read;
}

std::string WriteKeyFile(const std::string& path, std::string_view text) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // The folder is the owner's alone, so nobody else can even see that the file is there. A folder
    // this user does not own (named by --data-dir) keeps its mode; the file itself is still 0600.
    ::chmod(folder.c_str(), S_IRWXU);
  }
  // The file beside is made 0600 from the start: a file written first and narrowed afterwards would
  // stand readable for a moment under the usual umask.
  const std::string temp = text::SiblingTempPath(path);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return ErrnoText("cannot write", temp);
  std::string error;
  if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || !WriteAll(fd, text)) error = ErrnoText("cannot write", temp);
  if (::close(fd) != 0 && error.empty()) error = ErrnoText("cannot write", temp);
  if (!error.empty()) {
    ::unlink(temp.c_str());
    return error;
  }
  return text::CommitTempFile(temp, path);
}

}  // namespace vendral::app
