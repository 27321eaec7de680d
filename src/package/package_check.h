#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "package/package_reader.h"
#include "text/term_finder.h"

namespace vendral::package {

enum class FindingSeverity { Error, Warning };

// What is wrong with a row. The front ends word each kind; `subject`, `count` and `limit` of the
// finding carry its particulars as noted.
enum class FindingKind {
  FieldCount,  // count: the row's values, limit: the header's columns
  BrokenQuoting,
  TitleTooLong,          // count: GBK bytes, limit: the most allowed
  PriceUnreadable,       // subject: the price text
  PriceTooLow,           // subject: the price text, low: the bound it is below
  PriceTooHigh,          // subject: the price text, high: the bound it is above
  QuantityUnreadable,    // subject: the quantity text
  QuantityTooHigh,       // subject: the quantity text, limit: the bound it is above
  SkuStockSum,           // count: the sum of the sales-property stocks, limit: the quantity
  PriceOutsideSkuRange,  // subject: the price; the range is in `low` and `high`
  PictureMissing,        // subject: the picture file's name
  PictureEmpty,          // subject: the picture file's name
  PictureTooLarge,       // subject: the file's name, count: its bytes, limit: the most allowed
  TooManyMainPictures,   // count: main pictures, limit: the most allowed
  DescriptionTooLong,    // count: characters, limit: the first count refused
  BannedTerm,            // subject: the term, field: the column's key ("title" or "description")
};

struct PackageFinding {
  int row = 0;         // 1-based among the data rows
  std::string itemId;  // the row's numeric item id (empty when the row has none)
  FindingSeverity severity = FindingSeverity::Error;
  FindingKind kind = FindingKind::FieldCount;
  std::string subject;  // GBK
  std::int64_t count = 0;
  std::int64_t limit = 0;
  std::string low;      // a lower price bound (see the kinds)
  std::string high;     // an upper price bound
  std::string field{};  // the column a finding is about, by its 5.x key (see the kinds)
};

// The size of a file of the package's picture folder, none when it is not there.
using PictureFileSize = std::function<std::optional<std::uintmax_t>(const std::string& fileNameGbk)>;

// Checks every row of a package against the marketplace's listing limits and its pictures against
// the picture folder, and its titles and descriptions (their visible text) for the banned terms
// (each term once per field, a warning); findings in row order.
std::vector<PackageFinding> CheckPackage(const PackageTable& table, const PictureFileSize& pictureSize,
                                         const text::TermFinder& bannedTerms);

enum class PackageCheckProblem { None, Unreadable, NotAPackage };

struct PackageCheckReport {
  PackageCheckProblem problem = PackageCheckProblem::None;
  int rows = 0;
  int errors = 0;
  int warnings = 0;
  std::vector<PackageFinding> findings;
};

// Reads the package file at `path` (file-name bytes) and checks it with its picture folder, the
// folder beside it named as the file without its extension, against `bannedTerms`.
PackageCheckReport CheckPackageFile(const std::string& path, const text::TermFinder& bannedTerms);
// The same against the program's own list of banned terms.
PackageCheckReport CheckPackageFile(const std::string& path);

}  // namespace vendral::package
