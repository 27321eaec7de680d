#pragma once

#include <string>
#include <vector>

#include "collect/item_list.h"

namespace vendral::collect {

// The spreadsheet view's file name in the data folder.
inline constexpr const char* kSheetFileName = "temp.xlsx";

// Writes the list as a workbook: the header row "宝贝名称", "宝贝价格", "宝贝地址", then name, price
// and address of each row (the id is not shown), every cell in the text format "@" so that ids,
// prices and addresses stay text; texts converted from GBK to UTF-8. The file at `path` is replaced
// in one step. Returns an empty text on success, else why it failed (UTF-8).
std::string WriteListSheet(const std::string& path, const std::vector<ItemRow>& rows);

}  // namespace vendral::collect
