#pragma once

#include <string>

namespace vendral::app {

// The user's data folder for the program when neither --data-dir nor VENDRAL_DATA_DIR names one:
// $XDG_DATA_HOME/vendral, else ~/.local/share/vendral on Linux; %APPDATA%\vendral on Windows, the
// folder that roams with the user (the options, the keys, the banned terms). UTF-8 bytes.
std::string SystemDataFolder();

// The folder of this machine's own files of the data folder `dataFolder` (the operation log's days,
// the run journals, the category cache, the spreadsheet file, the browser profile): on Windows,
// for the default %APPDATA%\vendral, %LOCALAPPDATA%\vendral, which stays on the machine; any other
// data folder, and every one on Linux, holds them itself.
std::string LocalDataFolder(const std::string& dataFolder);

}  // namespace vendral::app
