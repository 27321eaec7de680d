#pragma once

#include <string>

namespace vendral::collect {

// Paging state of a shop or category listing. The last page and pages read outlive a listing:
// a finished listing leaves pages read equal to the last page.
struct ListingState {
  std::string categoryText;  // category mode: the category id, or the whole address (kind 3)
  int addressKind = 0;       // 1 "scid=", 2 "catId=" / "category-", 3 paged as typed, 0 none
  std::string shopHost;      // host part of the pasted address
  int lastPage = 0;
  int pagesRead = 0;  // the next page read is pagesRead + 1
};

}  // namespace vendral::collect
