#pragma once

#include <string>
#include <string_view>

#include "item/item_fetcher.h"
#include "item/widened_page.h"
#include "package/item_record.h"
#include "text/regex_pattern.h"

namespace vendral::item {

// Fills skuProps from the item page: for mall items from the page's sku map, for other items from
// the ten-line entries with stocks from the stock request. Returns the StockAnswer (other items; empty
// for mall items). `itemPageHost` and `stockHost` feed the stock request's Referer and Host lines.
// `page` holds item.itemPage.
std::string BuildSkuList(package::ItemRecord& item, WidenedPage& page, text::RegexPattern& regex,
                         text::RegexPattern& stockRegex, ItemFetcher& fetcher, std::string_view itemPageHost,
                         std::string_view stockHost);

// The non-mall sales-property entry pattern: ten lines joined by CR LF.
const std::string& NonMallSkuPattern();

}  // namespace vendral::item
