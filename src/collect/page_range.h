#pragma once

#include <string>

namespace vendral::collect {

// A listing with more pages than this asks for a page range first.
inline constexpr int kPagesWithoutRange = 35;

// Title and text of the page-range window (GBK).
const std::string& PageRangeTitle();
const std::string& PageRangeText();

// The page-range window's "确定" over its two boxes as typed.
struct PageRangeCheck {
  bool accepted = false;
  std::string errorText;  // GBK, for the error label; empty when accepted
  int firstPage = 0;
  int lastPage = 0;
};

// Validates the boxes against the listing's last page: a range of at most 36 pages whose first page
// lies below the listing's last page. Text that is not a number reads as 0.
PageRangeCheck CheckPageRange(const std::string& firstText, const std::string& lastText, int listingLastPage);

}  // namespace vendral::collect
