#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "collect/item_list.h"
#include "net/endpoint_settings.h"
#include "text/regex_pattern.h"

namespace vendral::collect {

// The item count of a shop search page as written there, trimmed; empty when absent.
std::string ItemCountText(const std::string& page);

// The page text ("1/20") of a search page, from the first of its four forms that is not empty.
std::string PageInfoText(const std::string& page);

// The page count: the part of the page text after its last "/"; empty without "/".
std::string PageCountText(const std::string& page);

// Reads leading decimal digits after optional blanks as a number, as the window's boxes and the
// page count are read: text that is not a number reads as 0; very large numbers stop at INT_MAX.
int ReadNumber(std::string_view text);

// The part of a search page that holds the item links: after the first "排序", before the first
// "到第" after it; empty when there is no "到第".
std::string SearchArea(const std::string& page);

// How a template takes the item id from its link groups.
enum class IdRule {
  BetweenIdAndAmpersand,  // TextBetween(group 1, "id=", "&")
  Group1,
  Group2,
  Group1BeforeAmpersand,  // group 1 cut before its first "&"
};

// One listing shape of a search page.
struct ListingTemplate {
  const char* name;          // GBK
  std::string linkPattern;   // two groups
  std::string pricePattern;  // one group
  IdRule idRule;
  int nameGroup;
};

inline constexpr size_t kListingTemplateCount = 7;

// The seven templates in the order they are tried.
const std::array<ListingTemplate, kListingTemplateCount>& ListingTemplates();

// One page's result: the template used (1-based, 0 when none matched) and its rows.
struct ListingMatch {
  int templateNumber = 0;
  std::vector<ItemRow> rows;
};

// The templates compiled once; one object belongs to one thread at a time.
class ListingMatcher {
 public:
  explicit ListingMatcher(net::EndpointSettings endpoints);

  // Matches a search area: the first template whose link pattern matches gives the rows, prices
  // paired with links by position; links without an id give no row.
  ListingMatch Match(const std::string& searchArea);

 private:
  net::EndpointSettings endpoints_;
  std::array<text::RegexPattern, kListingTemplateCount> links_;
  std::array<text::RegexPattern, kListingTemplateCount> prices_;
};

}  // namespace vendral::collect
