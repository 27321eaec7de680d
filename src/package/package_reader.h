#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/package_settings.h"

namespace vendral::package {

// One data record of a package as read: its values as GBK text with the quoting undone.
struct PackageRecord {
  std::vector<std::string> values;
  // A quote left open at the end of the file, text between a closing quote and the separator, or a
  // quote inside an unquoted value: the values after it may have shifted.
  bool brokenQuoting = false;
};

// A package read back, of any of the three layouts.
struct PackageTable {
  PackageLayout layout = PackageLayout::Version5;
  std::vector<std::string> keys;   // the column keys (5.x and native); empty for 4.x
  std::vector<std::string> names;  // the Chinese column names (GBK)
  std::vector<PackageRecord> records;

  // The index of the column with this 5.x key ("title", "price", "num_id", ...), in 4.x by the
  // name of its column for that key; none when the layout has no such column.
  std::optional<size_t> Column(std::string_view key) const;
};

// Reads a package from its file's bytes: the layout from the start of the file (a UTF-16 byte-order
// mark and "version 1.00": native; "version 1.00,": 5.x; "宝贝名称,": 4.x), the header lines, then
// every record; a quoted value may hold separators and line breaks. Empty lines are skipped. None
// when the bytes are not a package of any layout.
std::optional<PackageTable> ReadPackage(std::string_view bytes);

}  // namespace vendral::package
