#include "collect/page_range.h"

#include "collect/listing_page.h"

namespace vendral::collect {

PageRangeCheck CheckPageRange(const std::string& firstText, const std::string& lastText, int listingLastPage) {
  PageRangeCheck check;
  const int first = ReadNumber(firstText);
  const int last = ReadNumber(lastText);
  if (last > listingLastPage || first >= listingLastPage || first <= 0 || last <= 0) {
    check.error = PageRangeError::OutsideListing;
    return check;
  }
  if (last - first > kPagesWithoutRange || last < first) {
    check.error = PageRangeError::TooWideOrReversed;
    return check;
  }
  check.accepted = true;
  check.firstPage = first;
  check.lastPage = last;
  return check;
}

}  // namespace vendral::collect
