#pragma once

#include <string>

namespace vendral::app {

// The user's data folder for the program when neither --data-dir nor VENDRAL_DATA_DIR names one:
// $XDG_DATA_HOME/vendral, else ~/.local/share/vendral on Linux; %APPDATA%\vendral on Windows.
// UTF-8 bytes.
std::string SystemDataFolder();

}  // namespace vendral::app
