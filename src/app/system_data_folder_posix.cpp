#include <cstdlib>

#include "app/system_data_folder.h"

namespace vendral::app {

std::string SystemDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/vendral";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : ".") + "/.local/share/vendral";
}

}  // namespace vendral::app
