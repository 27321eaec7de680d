#include <limits.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "text/path_identity.h"
#include "text/utf8_path.h"

// realpath(3) resolves only a path that exists, so the longest existing leading part is resolved and
// the rest (the package file and folders a run will make) is appended.
namespace vendral::text {
namespace {

std::optional<std::string> RealPath(const std::string& path) {
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

}  // namespace

std::string ResolveExistingPart(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path whole = PathFromUtf8(path);
  if (!whole.is_absolute()) return path;
  // Walk up from the whole path until a leading part resolves; what was cut off follows it.
  fs::path head = whole;
  fs::path tail;
  while (true) {
    if (const auto resolved = RealPath(Utf8FromPath(head))) {
      fs::path result = PathFromUtf8(*resolved);
      if (!tail.empty()) result = (result / tail).lexically_normal();
      return Utf8FromPath(result);
    }
    if (!head.has_relative_path()) break;  // not even the root resolves
    tail = tail.empty() ? head.filename() : head.filename() / tail;
    head = head.parent_path();
  }
  return Utf8FromPath(whole.lexically_normal());
}

std::string PathIdentityKey(const std::string& resolvedPath) {
  return resolvedPath;
}

}  // namespace vendral::text
