#include <windows.h>
// windows.h names ReplaceFileW "ReplaceFile", the name of a FileStore member.
#undef ReplaceFile

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "text/atomic_file.h"
#include "text/file_store.h"
#include "text/utf8_path.h"
#include "text/wide_text.h"

// The disk store over the wide-character file calls: paths stay UTF-8 in the core and become UTF-16
// here; the system's errors are carried as the errno values the rest of the program knows
// (ERROR_DISK_FULL is ENOSPC, ERROR_ACCESS_DENIED is EACCES, ERROR_WRITE_PROTECT is EROFS).
namespace vendral::text {
namespace {

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (valid()) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Closes now; false when the system reports that the close failed.
  bool Close() {
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

HANDLE Open(const std::string& path, DWORD access, DWORD disposition) {
  return CreateFileW(WidePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// Writes a new file at `path` and flushes it to the disk when `flush`; on failure nothing is left.
std::optional<FileError> WriteNewFile(const std::string& path, const ContentPieces& content, bool flush) {
  FileHandle file(Open(path, GENERIC_WRITE, CREATE_ALWAYS));
  if (!file.valid()) return FileError{path, ErrnoFromLastError()};
  // The error is taken when the write fails: the content's own work after it may change it.
  int code = 0;
  bool done = true;
  content([&](std::string_view piece) {
    if (done && !WriteAll(file.get(), piece)) {
      done = false;
      code = ErrnoFromLastError();
    }
    return done;
  });
  if (done && flush && !FlushFileBuffers(file.get())) {
    done = false;
    code = ErrnoFromLastError();
  }
  if (file.Close() && done) return std::nullopt;
  DeleteFileW(WidePath(path).c_str());
  return FileError{path, code != 0 ? code : ErrnoFromLastError()};
}

// Whether another program has the file open without letting it be deleted (a spreadsheet program
// holding the package): replacing it is then refused as "access denied", like a read-only file.
bool HeldOpen(const std::string& path) {
  const HANDLE file =
      CreateFileW(WidePath(path).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(file);
  return false;
}

std::optional<FileError> WriteNewFile(const std::string& path, std::string_view bytes, bool flush) {
  return WriteNewFile(path, OnePiece(bytes), flush);
}

}  // namespace

std::optional<FileError> DiskFileStore::WriteFile(const std::string& path, std::string_view bytes) {
  return WriteNewFile(path, bytes, false);
}

std::optional<FileError> DiskFileStore::AppendDurably(const std::string& path, std::string_view bytes) {
  // FILE_APPEND_DATA without FILE_WRITE_DATA: every write lands at the end, as O_APPEND does.
  FileHandle file(Open(path, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS));
  if (!file.valid()) return FileError{path, ErrnoFromLastError()};
  if (!WriteAll(file.get(), bytes) || !FlushFileBuffers(file.get())) return FileError{path, ErrnoFromLastError()};
  return std::nullopt;
}

std::optional<FileError> DiskFileStore::Truncate(const std::string& path, size_t size) {
  FileHandle file(Open(path, GENERIC_WRITE, OPEN_EXISTING));
  if (!file.valid()) return FileError{path, ErrnoFromLastError()};
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) || !SetEndOfFile(file.get()) ||
      !FlushFileBuffers(file.get()))
    return FileError{path, ErrnoFromLastError()};
  return std::nullopt;
}

std::optional<FileError> DiskFileStore::ReplaceFileInPieces(const std::string& path, const ContentPieces& content) {
  const std::string temp = SiblingTempPath(path);
  if (auto error = WriteNewFile(temp, content, true)) return error;
  // Write-through: the call returns once the rename is on the disk, the part fsync of the folder
  // plays on Linux.
  if (!MoveFileExW(WidePath(temp).c_str(), WidePath(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    int code = ErrnoFromLastError();
    if (code == EACCES && HeldOpen(path)) code = EBUSY;
    DeleteFileW(WidePath(temp).c_str());
    return FileError{path, code};
  }
  return std::nullopt;
}

std::optional<FileError> DiskFileStore::ProveWritableFolder(const std::string& folder) {
  // libstdc++ refuses to create a folder named with a trailing separator on Windows ("x/y/"), the
  // form the package folders come in.
  std::string bare = folder;
  while (bare.size() > 1 && (bare.back() == '/' || bare.back() == '\\') && bare[bare.size() - 2] != ':')
    bare.pop_back();
  std::error_code error;
  std::filesystem::create_directories(PathFromUtf8(bare), error);
  if (error) return FileError{folder, error.value() == ERROR_ACCESS_DENIED ? EACCES : error.value()};
  const std::string probe = SiblingTempPath(bare + "/.vendral-probe");
  if (auto failed = WriteNewFile(probe, "probe", false)) return FileError{folder, failed->code};
  DeleteFileW(WidePath(probe).c_str());
  return std::nullopt;
}

std::optional<FileError> DiskFileStore::RemoveFile(const std::string& path) {
  if (!DeleteFileW(WidePath(path).c_str())) {
    const int code = ErrnoFromLastError();
    if (code != ENOENT) return FileError{path, code};
  }
  return std::nullopt;
}

}  // namespace vendral::text
