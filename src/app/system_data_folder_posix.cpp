#include <cstdlib>

#include "app/system_data_folder.h"

namespace vendral::app {

std::string SystemDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/vendral";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : ".") + "/.local/share/vendral";
}

// A Linux home does not roam: the data folder keeps everything in one place.
std::string LocalDataFolder(const std::string& dataFolder) {
  return dataFolder;
}

}  // namespace vendral::app
