#pragma once

#include <atomic>
#include <cerrno>
#include <functional>
#include <mutex>
#include <string>

#include "text/file_store.h"

namespace vendral::testing {

// The local disk, except that writes whose path the test names fail with the error it chooses, as
// a full or read-only disk would make them fail.
class FaultyFileStore final : public text::FileStore {
 public:
  // Writes to paths for which `fails` is true fail with `code` from now on.
  void FailWhen(std::function<bool(const std::string& path)> fails, int code = ENOSPC) {
    std::lock_guard lock(mutex_);
    fails_ = std::move(fails);
    code_ = code;
  }
  void Heal() { FailWhen(nullptr); }
  int Refusals() const { return refusals_; }

  std::optional<text::FileError> WriteFile(const std::string& path, std::string_view bytes) override {
    if (auto error = Refused(path)) return error;
    return disk_.WriteFile(path, bytes);
  }
  std::optional<text::FileError> AppendDurably(const std::string& path, std::string_view bytes) override {
    if (auto error = Refused(path)) return error;
    return disk_.AppendDurably(path, bytes);
  }
  std::optional<text::FileError> Truncate(const std::string& path, size_t size) override {
    if (auto error = Refused(path)) return error;
    return disk_.Truncate(path, size);
  }
  std::optional<text::FileError> ReplaceFileInPieces(const std::string& path,
                                                     const text::ContentPieces& content) override {
    if (auto error = Refused(path)) return error;
    return disk_.ReplaceFileInPieces(path, content);
  }
  std::optional<text::FileError> ProveWritableFolder(const std::string& folder) override {
    if (auto error = Refused(folder)) return error;
    return disk_.ProveWritableFolder(folder);
  }
  std::optional<text::FileError> RemoveFile(const std::string& path) override { return disk_.RemoveFile(path); }

 private:
  std::optional<text::FileError> Refused(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (!fails_ || !fails_(path)) return std::nullopt;
    ++refusals_;
    return text::FileError{path, code_};
  }

  text::DiskFileStore disk_;
  std::mutex mutex_;  // guards fails_ and code_
  std::function<bool(const std::string&)> fails_;
  int code_ = ENOSPC;
  std::atomic<int> refusals_{0};
};

}  // namespace vendral::testing
