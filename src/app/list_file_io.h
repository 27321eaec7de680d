#pragma once

#include <string>
#include <vector>

#include "collect/item_list.h"

namespace vendral::app {

// Reads the rows of a list file at `path` (file-name bytes); false when the file cannot be read,
// in which case `rows` is left as it was.
bool LoadListFile(const std::string& path, std::vector<collect::ItemRow>& rows);

// Writes `rows` as a list file to `path`, replacing it atomically (a temporary file beside it, then
// a rename). Returns an empty text on success, else why it failed (UTF-8); the target is then untouched.
std::string SaveListFile(const std::string& path, const std::vector<collect::ItemRow>& rows);

}  // namespace vendral::app
