#pragma once

#include <string>

namespace vendral::collect {

// A listing with more pages than this asks for a page range first.
inline constexpr int kPagesWithoutRange = 35;

// Why a typed page range was refused.
enum class PageRangeError {
  None,               // accepted, or no range was asked for
  OutsideListing,     // a page is not a number, below 1, or past the listing; or the first is its last page
  TooWideOrReversed,  // more than 36 pages, or the first page after the last
};

// The page-range window's "确定" over its two boxes as typed.
struct PageRangeCheck {
  bool accepted = false;
  PageRangeError error = PageRangeError::None;
  int firstPage = 0;
  int lastPage = 0;
};

// Validates the boxes against the listing's last page: a range of at most 36 pages whose first page
// lies below the listing's last page. Text that is not a number reads as 0.
PageRangeCheck CheckPageRange(const std::string& firstText, const std::string& lastText, int listingLastPage);

}  // namespace vendral::collect
