#include <windows.h>
// windows.h first: the shell's headers need its types.
#include <knownfolders.h>
#include <shlobj.h>

#include "app/system_data_folder.h"
#include "text/wide_text.h"

namespace vendral::app {
namespace {

// A known folder of the user with "\vendral" below it; empty when the system names none.
std::string KnownFolder(const KNOWNFOLDERID& id) {
  PWSTR folder = nullptr;
  std::string base;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &folder))) base = text::Utf8FromWide(folder);
  CoTaskMemFree(folder);
  return base.empty() ? std::string() : base + "\\vendral";
}

}  // namespace

// The roaming application-data folder (%APPDATA%), the place Windows programs keep a user's
// settings; the current folder when the system names none.
std::string SystemDataFolder() {
  const std::string folder = KnownFolder(FOLDERID_RoamingAppData);
  return folder.empty() ? std::string(".\\vendral") : folder;
}

// Logs, journals, caches and the browser profile are this machine's: in a roaming profile they would
// be copied to the server at every sign-out and could lose an interrupted run on another machine.
std::string LocalDataFolder(const std::string& dataFolder) {
  if (dataFolder != SystemDataFolder()) return dataFolder;
  const std::string local = KnownFolder(FOLDERID_LocalAppData);
  return local.empty() ? dataFolder : local;
}

}  // namespace vendral::app
