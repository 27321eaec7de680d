#pragma once

#include <array>
#include <string>
#include <string_view>

#include "package/item_record.h"

namespace vendral::package {

// One column of the form 淘宝助理 5.x exports and reads back: its key (header line 2), its name
// (line 3; UTF-8 here, GBK in the package) and whether its values are enclosed in quotes.
struct NativeColumn {
  std::string_view key;
  std::string_view name;
  bool quoted;
};

inline constexpr size_t kNativeColumnCount = 67;

// The columns in file order, as a real export of that program has them.
const std::array<NativeColumn, kNativeColumnCount>& NativeColumns();

// The value a copied item carries in one of the 18 columns the 5.x import layout does not have;
// empty for a key that is not one of them.
std::string NativeExtraValue(std::string_view key, const ItemRecord& item);

}  // namespace vendral::package
