/*
 * Checks how listing addresses are read and built. ParseCategoryAddress sorts an address into a
 * kind with its category text. ShopHostOf takes a shop host, and IsUnusableShopHost refuses empty
 * and item-page hosts. ListingPageAddress builds page N of a shop or category listing from the
 * resulting ListingState.
 */
#include "collect/listing_address.h"

#include <gtest/gtest.h>

namespace vendral::collect {
namespace {

struct CategoryCase {
  const char* address;
  int kind;
  const char* categoryText;
};

// A kind 1 value is kept only when "&" both precedes and follows it, and is then trimmed. "catId"
// must match its case exactly. A category-page address with a query other than search=y becomes
// kind 3, kept whole after trimming, even when it holds "&scid=".
TEST(ParseCategoryAddress, AppliesTheRulesInOrder) {
  const CategoryCase cases[] = {
      {"http://s.taobao.com/search.htm?spm=1&scid=123&x=1", 1, "123"},
      {"http://s.taobao.com/search.htm?spm=1&scid= 123 &x=1", 1, "123"},
      // The value is cut only after "&scid=" and up to a following "&".
      {"http://s.taobao.com/search.htm?scid=123", 1, ""},
      {"http://s.taobao.com/search.htm?a=1&scid=123", 1, ""},
      {"http://s.taobao.com/search.htm?a=1&catId=77&b=2", 2, "77"},
      {"http://s.taobao.com/search.htm?catid=77&b=2", 0, ""},
      {"http://s.taobao.com/category-456-2.htm", 2, "456"},
      {"http://s.taobao.com/category-456.htm?search=y", 2, "456"},
      {"http://s.taobao.com/category-456.htm?searcy_type=item&x=1", 3,
       "http://s.taobao.com/category-456.htm?searcy_type=item&x=1"},
      {" http://s.taobao.com/categoryp-9.htm?x=1 ", 3, "http://s.taobao.com/categoryp-9.htm?x=1"},
      {"http://s.taobao.com/category-456.htm?a=1&scid=5&b=1", 3, "http://s.taobao.com/category-456.htm?a=1&scid=5&b=1"},
      {"http://s.taobao.com/", 0, ""},
  };
  // Each failure prints the address that was parsed.
  for (const auto& c : cases) {
    const CategoryAddress parsed = ParseCategoryAddress(c.address);
    EXPECT_EQ(parsed.kind, c.kind) << c.address;
    EXPECT_EQ(parsed.categoryText, c.categoryText) << c.address;
  }
}

TEST(ShopHostOf, TakesTheHostOfEitherScheme) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://shop1.taobao.com/", "shop1.taobao.com"},
      {"https://shop2.taobao.com/search.htm", "shop2.taobao.com"},
      {"http://127.0.0.1:8080/x", "127.0.0.1:8080"},
      {"http://shop3.taobao.com", ""},  // nothing after the host, not even "/"
      {"shop4.taobao.com/", ""},
  };
  for (const auto& [address, host] : cases) EXPECT_EQ(ShopHostOf(address), host) << address;
}

// With default settings, an empty host and both item-page hosts are refused, while any other shop
// host is accepted.
TEST(IsUnusableShopHost, RefusesEmptyAndItemPageHosts) {
  const net::EndpointSettings endpoints;
  EXPECT_TRUE(IsUnusableShopHost("", endpoints));
  EXPECT_TRUE(IsUnusableShopHost(endpoints.itemPageHost, endpoints));
  EXPECT_TRUE(IsUnusableShopHost(endpoints.mallItemPageHost, endpoints));
  EXPECT_FALSE(IsUnusableShopHost("shop1.taobao.com", endpoints));
}

// Shop mode appends "&pageNum=N" to the first-page address. Category kinds 1 and 2 put the
// category text into a scid or catId parameter on the search page, and kind 3 appends "&pageNum=N"
// to the stored full address.
TEST(ListingPageAddress, BuildsEachModeAndKind) {
  ListingState state;
  state.shopHost = "s.taobao.com";
  EXPECT_EQ(ShopFirstPageAddress(state.shopHost), "http://s.taobao.com/s.taobao.com/search.htm?search=y");
  EXPECT_EQ(ListingPageAddress(ListingMode::Shop, state, 3),
            "http://s.taobao.com/s.taobao.com/search.htm?search=y&pageNum=3");
  state.categoryText = "123";
  state.addressKind = 1;
  EXPECT_EQ(ListingPageAddress(ListingMode::Category, state, 12),
            "http://s.taobao.com/search.htm?&search=y&scid=123&viewType=grid&orderType=_hotsell&pageNum=12");
  state.addressKind = 2;
  EXPECT_EQ(ListingPageAddress(ListingMode::Category, state, 1),
            "http://s.taobao.com/search.htm?&search=y&catId=123&viewType=grid&orderType=_hotsell&pageNum=1");
  state.addressKind = 3;
  state.categoryText = "http://s.taobao.com/categoryp-9.htm?x=1";
  EXPECT_EQ(ListingPageAddress(ListingMode::Category, state, 2), "http://s.taobao.com/categoryp-9.htm?x=1&pageNum=2");
  EXPECT_EQ(ItemPageAddress(net::EndpointSettings{}, "42"), "http://item.taobao.com/item.htm?id=42");
}

}  // namespace
}  // namespace vendral::collect
