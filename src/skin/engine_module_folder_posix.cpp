/*
 * On Linux the engine module folder is the data folder itself.
 */
#include "skin/engine_module_folder.h"

namespace vendral::skin {

std::filesystem::path EngineModuleFolder(const std::string& dataFolder) {
  return std::filesystem::path(dataFolder);
}

}  // namespace vendral::skin
