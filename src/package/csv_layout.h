#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "package/item_record.h"
#include "package/package_settings.h"
#include "text/file_store.h"

namespace vendral::package {

// Stands for a field quote while rows are held in memory, so the clean-up passes can tell the
// doubled quotes inside descriptions from field quotes.
inline constexpr std::string_view kQuotePlaceholder = "|*|";

// The header line(s) of the layout as GBK text: CR LF ended for 4.x and 5.x, LF ended for the
// native layout (whose file is UTF-16; WritePackage converts it).
std::string PackageHeader(PackageLayout layout);

// One data line for the item with QuotePlaceholders and the closing line end (CR LF; LF in the
// native layout). `mallItemPageHost` feeds the 4.x link column.
std::string BuildPackageRow(const ItemRecord& item, PackageLayout layout, std::string_view mallItemPageHost);

// One native data line from its column values as read from a package (GBK, quotes not doubled),
// each quoted as the native layout quotes its column; QuotePlaceholders and LF as BuildPackageRow.
std::string NativeRecordRow(const std::vector<std::string>& values);

// The package file's bytes: the header of the layout and the rows with every placeholder turned
// into a quote, GBK for 4.x and 5.x, UTF-16LE after a byte-order mark for the native layout.
std::string PackageBytes(std::string_view packageRows, PackageLayout layout);

// The package file's bytes handed to `write` a piece at a time (about 64 KB each), in order: joined,
// they are PackageBytes of the rows joined. Each of `rows` holds whole rows. Stops once `write`
// returns false. The run writes its package this way, so that a large package is converted on its
// way to the disk instead of being held whole a second time.
void WritePackagePieces(std::span<const std::string_view> rows, PackageLayout layout, const text::WritePiece& write);

// Writes PackageBytes to a stream; false when the stream failed.
bool WritePackage(std::ostream& out, std::string_view packageRows, PackageLayout layout);

// Writes the package to `path` (file-name bytes) atomically: a temporary file beside it, then a
// rename. Returns an empty text on success, else why it failed (the target is left untouched).
std::string WritePackageFile(const std::string& path, std::string_view packageRows, PackageLayout layout);

}  // namespace vendral::package
