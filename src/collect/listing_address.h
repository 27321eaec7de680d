#pragma once

#include <string>

#include "collect/listing_state.h"
#include "net/endpoint_settings.h"

namespace vendral::collect {

// What "添加到列表" lists outside the single-item mode.
enum class ListingMode {
  Category,  // "列表": one category of a shop
  Shop,      // "店铺": the whole shop
};

// A category address understood: its kind (0 when nothing usable was found) and category text.
struct CategoryAddress {
  int kind = 0;
  std::string categoryText;
};

// Applies the category rules in order, a later matching rule overriding an earlier one. The kind is
// left as the rules set it even when the text comes out empty; the caller refuses an empty text.
CategoryAddress ParseCategoryAddress(const std::string& address);

// The host part of an address: between "http://" and the next "/", else between "https://" and
// "/", trimmed; empty when nothing follows the host.
std::string ShopHostOf(const std::string& address);

// True when a shop address cannot be listed: no host, or an item-page host.
bool IsUnusableShopHost(const std::string& host, const net::EndpointSettings& endpoints);

// The first search page of a shop: the host written as host and again as the first path segment.
std::string ShopFirstPageAddress(const std::string& host);

// The address of page `page` of a listing by mode and address kind.
std::string ListingPageAddress(ListingMode mode, const ListingState& state, int page);

// The item-page address built from an id found in a listing.
std::string ItemPageAddress(const net::EndpointSettings& endpoints, const std::string& id);

}  // namespace vendral::collect
