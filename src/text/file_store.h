#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vendral::text {

// A file operation that failed: the path it was about and the system's error number.
struct FileError {
  std::string path;  // file-name bytes
  int code = 0;      // errno

  // "PATH: message (ENOSPC)" in UTF-8, the symbolic name when the code has one.
  std::string Describe() const;
  // The disk or the folder refuses every further write (full, over quota, read-only, no
  // permission): going on would only fail item after item.
  bool StopsTheRun() const;
  // Another program holds the file open and will not let it be replaced (Windows' sharing and lock
  // violations, carried as EBUSY): closing it there lets the write go through.
  bool HeldByAnotherProgram() const;
};

// Hands one piece of a file's content to the file being written; false when the write failed and
// the rest need not be made.
using WritePiece = std::function<bool(std::string_view piece)>;

// A file's content made a piece at a time: calls `write` with each piece in order and stops once it
// returns false. Lets a large file go to the disk without being held whole in memory first.
using ContentPieces = std::function<void(const WritePiece& write)>;

// Content that is already whole: one piece.
inline ContentPieces OnePiece(std::string_view bytes) {
  return [bytes](const WritePiece& write) { write(bytes); };
}

// The writes a generation run makes, behind one seam so that tests can make any of them fail the way
// a full or read-only disk does.
class FileStore {
 public:
  virtual ~FileStore() = default;
  // Creates or truncates the file and writes `bytes` whole; a file that could not be written whole
  // is removed again.
  virtual std::optional<FileError> WriteFile(const std::string& path, std::string_view bytes) = 0;
  // Appends `bytes` to the file (created when missing) and waits until they are on the disk.
  virtual std::optional<FileError> AppendDurably(const std::string& path, std::string_view bytes) = 0;
  // Cuts the file to its first `size` bytes and waits until that is on the disk.
  virtual std::optional<FileError> Truncate(const std::string& path, size_t size) = 0;
  // Replaces the file with `bytes` in one step: written beside, flushed, renamed over it.
  std::optional<FileError> ReplaceFile(const std::string& path, std::string_view bytes) {
    return ReplaceFileInPieces(path, OnePiece(bytes));
  }
  // ReplaceFile with the content made while it is written.
  virtual std::optional<FileError> ReplaceFileInPieces(const std::string& path, const ContentPieces& content) = 0;
  // Creates the folder and its parents, then proves it takes a file by writing and removing one.
  virtual std::optional<FileError> ProveWritableFolder(const std::string& folder) = 0;
  virtual std::optional<FileError> RemoveFile(const std::string& path) = 0;
};

// The store over the local disk (POSIX calls, so the error numbers are the system's own).
class DiskFileStore final : public FileStore {
 public:
  std::optional<FileError> WriteFile(const std::string& path, std::string_view bytes) override;
  std::optional<FileError> AppendDurably(const std::string& path, std::string_view bytes) override;
  std::optional<FileError> Truncate(const std::string& path, size_t size) override;
  std::optional<FileError> ReplaceFileInPieces(const std::string& path, const ContentPieces& content) override;
  std::optional<FileError> ProveWritableFolder(const std::string& folder) override;
  std::optional<FileError> RemoveFile(const std::string& path) override;
};

}  // namespace vendral::text
