#pragma once

#include <string>

#include "marketsim/catalogue.h"
#include "marketsim/sim_hosts.h"

// The pages a browser sees on a shop's host and around it (GBK, LF line ends): the shop's home page
// with its category addresses, its search pages in the shop's listing shape, the security-check
// page, the login page and the plain error pages.
namespace vendral::marketsim {

// The home page of a shop, listing its categories with addresses of all three kinds.
std::string BuildShopHomePage(const Catalogue& catalogue, const Shop& shop, const SimHosts& hosts);

// A category's address as the shop's home page links it (kind by the category).
std::string ShopCategoryAddress(const Shop& shop, const ShopCategory& category, const SimHosts& hosts);

struct ListingRequest {
  int64_t shopCategory = 0;  // 0: the whole shop
  int page = 1;              // 1-based; past the last page gives a page without items
  std::string linkBase;      // address that page links extend with "&pageNum=n"
};

// One search page of a shop: the item count, the page-info form of the shop, the "排序" bar, the
// items in the shop's listing shape, and the pager with "到第".
std::string BuildListingPage(const Catalogue& catalogue, const Shop& shop, const SimHosts& hosts,
                             const ListingRequest& request);

// The page listings are redirected to while the security check is on.
std::string BuildSecurityPage();

// The login page (served over HTTPS at "/") and the page after a login.
std::string BuildLoginPage(const SimHosts& hosts);
std::string BuildLoginDonePage();

// Error pages: "404" in the text for a missing page; a server error page without it.
std::string BuildNotFoundPage();
std::string BuildServerErrorPage();

}  // namespace vendral::marketsim
