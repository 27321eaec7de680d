#include "win32/shell_open.h"

#include <shellapi.h>

#include <algorithm>
#include <cwctype>

#include "win32/wide_text.h"

namespace vendral::win32 {
namespace {

std::wstring Lowered(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
  return text;
}

// The full path of `path` with its "." and ".." resolved; empty when it names none.
std::wstring FullPath(const std::wstring& path) {
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  full.resize(length);
  return full;
}

std::wstring Trimmed(std::wstring text) {
  while (!text.empty() && std::iswspace(text.front())) text.erase(text.begin());
  while (!text.empty() && std::iswspace(text.back())) text.pop_back();
  return text;
}

}  // namespace

std::wstring ProgramFolder() {
  std::wstring program(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    if (length == 0) return {};
    if (length < program.size()) {
      program.resize(length);
      break;
    }
    program.resize(program.size() * 2);
  }
  return program.substr(0, program.find_last_of(L"\\/") + 1);
}

OpenKind KindToOpen(const std::wstring& addressOrPath, const std::wstring& programFolder) {
  const std::wstring text = Trimmed(addressOrPath);
  if (text.empty()) return OpenKind::Refused;
  const std::wstring lowered = Lowered(text);
  if (lowered.starts_with(L"http://") || lowered.starts_with(L"https://")) {
    // A web address has no spaces or quotes that could end it early in the browser's command line.
    const bool plain = std::none_of(text.begin(), text.end(), [](wchar_t c) { return c <= L' ' || c == L'"'; });
    return plain && text.size() > 8 ? OpenKind::WebAddress : OpenKind::Refused;
  }
  // Paths only from here: no other scheme ("file:", "javascript:", "ms-settings:", "\\?\"...).
  const size_t colon = text.find(L':');
  const bool drivePath =
      colon == 1 && std::iswalpha(text[0]) && text.size() > 2 && (text[2] == L'\\' || text[2] == L'/');
  if (colon != std::wstring::npos && !drivePath) return OpenKind::Refused;
  if (text.starts_with(L"\\\\")) return OpenKind::Refused;  // no network shares
  const std::wstring full = FullPath(text);
  if (full.empty()) return OpenKind::Refused;
  const DWORD attributes = ::GetFileAttributesW(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return OpenKind::Refused;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return OpenKind::Folder;
  // A file: only a help page installed beside the program.
  const std::wstring help = Lowered(FullPath(programFolder + L"help\\"));
  const std::wstring name = Lowered(full);
  const bool inHelp = !help.empty() && name.starts_with(help) && name.find(L'\\', help.size()) == std::wstring::npos;
  return inHelp && name.ends_with(L".html") ? OpenKind::HelpPage : OpenKind::Refused;
}

bool OpenWithShell(HWND owner, const std::string& addressOrPath) {
  const std::wstring target = Trimmed(Wide(addressOrPath));
  const OpenKind kind = KindToOpen(target, ProgramFolder());
  if (kind == OpenKind::Refused) return false;
  // A folder opens in the file browser ("explore"), never as whatever "open" would do with it.
  const wchar_t* verb = kind == OpenKind::Folder ? L"explore" : L"open";
  const auto result =
      reinterpret_cast<INT_PTR>(::ShellExecuteW(owner, verb, target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace vendral::win32
