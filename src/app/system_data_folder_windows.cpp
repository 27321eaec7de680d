#include <windows.h>
// windows.h first: the shell's headers need its types.
#include <knownfolders.h>
#include <shlobj.h>

#include "app/system_data_folder.h"

namespace vendral::app {
namespace {

std::string Utf8FromWide(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  utf8.resize(static_cast<size_t>(size - 1));  // without the terminating zero
  return utf8;
}

}  // namespace

// The roaming application-data folder (%APPDATA%), the place Windows programs keep a user's
// settings; the current folder when the system names none.
std::string SystemDataFolder() {
  PWSTR folder = nullptr;
  std::string base;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder)))
    base = Utf8FromWide(folder);
  CoTaskMemFree(folder);
  return (base.empty() ? std::string(".") : base) + "\\vendral";
}

}  // namespace vendral::app
