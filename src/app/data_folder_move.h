#pragma once

#include <string>
#include <vector>

namespace vendral::app {

// What moving an older layout's machine files found.
struct FolderMove {
  std::vector<std::string> moved;  // what moved, named below the folders ("logs/2024-05-01.log", "browser")
  std::vector<std::string> left;   // what stayed where it was, each with why
};

// Moves the files of this machine that an older version kept beside the settings (logs/, runs/,
// browser/, the category cache options/<cid>.txt, temp.xlsx) from `settingsFolder` to `localFolder`
// (file-name bytes); nothing when the two are one folder, so a second start finds nothing to move.
// A name already taken at the target stays behind, as does what the system will not move (a
// journal another program holds open); each is said in `left`.
FolderMove MoveMachineFiles(const std::string& settingsFolder, const std::string& localFolder);

}  // namespace vendral::app
