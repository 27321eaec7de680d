#pragma once

#include <filesystem>
#include <string>

namespace vendral::skin {

// The folder whose `skin/engine.dll` a window maps: the data folder on Linux. On Windows the
// program's own folder, never the data folder: the module is native code that the program's loader
// maps itself, out of the system's sight, and the data folder (%APPDATA%) is written by anything
// that runs as the seller.
std::filesystem::path EngineModuleFolder(const std::string& dataFolder);

}  // namespace vendral::skin
