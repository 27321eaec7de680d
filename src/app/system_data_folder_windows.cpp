#include <windows.h>
// windows.h first: the shell's headers need its types.
#include <knownfolders.h>
#include <shlobj.h>

#include "app/system_data_folder.h"
#include "text/wide_text.h"

namespace vendral::app {

// The roaming application-data folder (%APPDATA%), the place Windows programs keep a user's
// settings; the current folder when the system names none.
std::string SystemDataFolder() {
  PWSTR folder = nullptr;
  std::string base;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder)))
    base = text::Utf8FromWide(folder);
  CoTaskMemFree(folder);
  return (base.empty() ? std::string(".") : base) + "\\vendral";
}

}  // namespace vendral::app
