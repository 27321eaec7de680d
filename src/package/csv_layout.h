#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "package/item_record.h"

namespace vendral::package {

// Stands for a field quote while rows are held in memory, so the clean-up passes can tell the
// doubled quotes inside descriptions from field quotes.
inline constexpr std::string_view kQuotePlaceholder = "|*|";

// The header line(s) of the 淘宝助理 4.x (version 4) or 5.x (any other version) layout, CR LF ended.
std::string PackageHeader(int packageVersion);

// One data line for the item with QuotePlaceholders and the closing CR LF. `mallItemPageHost` feeds
// the 4.x link column.
std::string BuildPackageRow(const ItemRecord& item, int packageVersion, std::string_view mallItemPageHost);

// Writes the header of the version and the rows with every placeholder turned into a quote.
void WritePackage(std::ostream& out, std::string_view packageRows, int packageVersion);

// Writes the package to `path` (file-name bytes) atomically: a temporary file beside it, then a
// rename. Returns an empty text on success, else why it failed (the target is left untouched).
std::string WritePackageFile(const std::string& path, std::string_view packageRows, int packageVersion);

}  // namespace vendral::package
