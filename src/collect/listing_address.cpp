#include "collect/listing_address.h"

#include "text/gbk_codec.h"
#include "text/text_between.h"

namespace vendral::collect {

namespace {

// The address tests respect letter case, unlike the marker cuts of TextBetween.
bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

CategoryAddress ParseCategoryAddress(const std::string& address) {
  CategoryAddress result;
  if (Contains(address, "scid=")) {
    result.kind = 1;
    result.categoryText = text::TrimBlanks(text::TextBetween(address, "&scid=", "&"));
  }
  if (Contains(address, "catId=")) {
    result.kind = 2;
    result.categoryText = text::TrimBlanks(text::TextBetween(address, "&catId=", "&"));
  }
  if (Contains(address, "category-")) {
    result.kind = 2;
    std::string cut = text::TrimBlanks(text::TextBetween(address, "category-", "."));
    if (const size_t dash = cut.find('-'); dash != std::string::npos) cut.resize(dash);
    result.categoryText = cut;
  }
  if (Contains(address, "searcy_type") || Contains(address, "categoryp") ||
      (Contains(address, "category-") && Contains(address, "scid="))) {
    result.kind = 3;
    result.categoryText = text::TrimBlanks(address);
  }
  return result;
}

std::string ShopHostOf(const std::string& address) {
  std::string host = text::TrimBlanks(text::TextBetween(address, "http://", "/"));
  if (host.empty()) host = text::TrimBlanks(text::TextBetween(address, "https://", "/"));
  return host;
}

bool IsUnusableShopHost(const std::string& host, const net::EndpointSettings& endpoints) {
  return host.empty() || host == endpoints.itemPageHost || host == endpoints.mallItemPageHost;
}

std::string ShopFirstPageAddress(const std::string& host) {
  return "http://" + host + "/" + host + "/search.htm?search=y";
}

std::string ListingPageAddress(ListingMode mode, const ListingState& state, int page) {
  const std::string number = std::to_string(page);
  if (mode == ListingMode::Shop)
    return "http://" + state.shopHost + "/" + state.shopHost + "/search.htm?search=y&pageNum=" + number;
  switch (state.addressKind) {
    case 1:
      return "http://" + state.shopHost + "/search.htm?&search=y&scid=" + state.categoryText +
             "&viewType=grid&orderType=_hotsell&pageNum=" + number;
    case 2:
      return "http://" + state.shopHost + "/search.htm?&search=y&catId=" + state.categoryText +
             "&viewType=grid&orderType=_hotsell&pageNum=" + number;
    default:
      return state.categoryText + "&pageNum=" + number;
  }
}

std::string ItemPageAddress(const net::EndpointSettings& endpoints, const std::string& id) {
  return "http://" + endpoints.itemPageHost + "/item.htm?id=" + id;
}

}  // namespace vendral::collect
