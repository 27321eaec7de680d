#include <windows.h>

#include <filesystem>
#include <optional>

#include "text/path_identity.h"
#include "text/utf8_path.h"
#include "text/wide_text.h"

// GetFinalPathNameByHandleW names an open file or folder as the file system stores it: links and
// junctions followed, short 8.3 names long, each name in its stored case. It needs something that
// exists, so the longest existing leading part is resolved and the rest appended.
namespace vendral::text {
namespace {

std::optional<std::wstring> FinalPath(const std::wstring& path) {
  // No access asked for: only the name is wanted, and a folder opens only with backup semantics.
  const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring name(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
  if (length >= name.size()) {
    name.resize(length + 1);
    length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
  }
  CloseHandle(handle);
  if (length == 0 || length >= name.size()) return std::nullopt;
  name.resize(length);
  // The answer is in the long-path form: "\\?\C:\x" or "\\?\UNC\server\share\x".
  if (name.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + name.substr(8);
  if (name.starts_with(L"\\\\?\\")) return name.substr(4);
  return name;
}

}  // namespace

std::string ResolveExistingPart(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path whole = PathFromUtf8(path);
  if (!whole.is_absolute()) return path;
  fs::path head = whole;
  fs::path tail;
  while (true) {
    if (const auto resolved = FinalPath(WidePath(Utf8FromPath(head)))) {
      fs::path result(*resolved);
      if (!tail.empty()) result = (result / tail).lexically_normal();
      return Utf8FromPath(result);
    }
    if (!head.has_relative_path()) break;
    tail = tail.empty() ? head.filename() : head.filename() / tail;
    head = head.parent_path();
  }
  return Utf8FromPath(whole.lexically_normal());
}

std::string PathIdentityKey(const std::string& resolvedPath) {
  // The file systems compare names by an upper-case table; the invariant mapping follows it.
  const std::wstring wide = WideFromUtf8(resolvedPath);
  if (wide.empty()) return resolvedPath;
  std::wstring upper(wide.size(), L'\0');
  const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.c_str(), static_cast<int>(wide.size()),
                                   upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (length <= 0) return resolvedPath;
  upper.resize(static_cast<size_t>(length));
  return Utf8FromWide(upper);
}

}  // namespace vendral::text
