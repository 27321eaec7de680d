#pragma once

#include <string>
#include <vector>

#include "collect/item_list.h"

namespace vendral::cli {

// Reads the rows of a list file. A missing file gives no rows when `missingIsEmpty`, else an error;
// returns an empty text on success, else why it failed (UTF-8).
std::string LoadListRows(const std::string& path, bool missingIsEmpty, std::vector<collect::ItemRow>& rows);

}  // namespace vendral::cli
