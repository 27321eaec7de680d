#pragma once

#include <string>

#include "marketsim/catalogue.h"
#include "marketsim/sim_hosts.h"

// The answers about one item besides its page: descriptions, the mobile detail and the stock.
namespace vendral::marketsim {

// The item's HTML description (GBK): pictures with scheme-less, "https:" and "&amp;" addresses,
// table backgrounds, and as the plan says promotion tables, links and backslashes.
std::string BuildDescriptionHtml(const Item& item, const Shop& shop, const SimHosts& hosts);

// The mall's description answer: var desc='...'; (GBK).
std::string BuildMallDescriptionAnswer(const Item& item, const Shop& shop, const SimHosts& hosts);

// The mobile description answer (/cache/wdesc/5.0) with the description under "tfsContent" (GBK).
std::string BuildMobileDescriptionAnswer(const Item& item, const Shop& shop, const SimHosts& hosts);

// The wireless description answer (/cache/mdesc/5.0) with its "pages" list (GBK).
std::string BuildWirelessDescriptionAnswer(const Item& item, const SimHosts& hosts);

// The mobile detail answer (/cache/wdetail/5.0/): UTF-8 JSON whose "props" list is followed
// directly by "descInfo", as clients cut it out.
std::string BuildMobileDetailAnswer(const Item& item, const Shop& shop, const Category& category,
                                    const SimHosts& hosts);

// The mobile detail answer for an unknown item (UTF-8 JSON, no props).
std::string BuildMobileDetailMissing(const std::string& itemId);

// The stock answer of a non-mall item (GBK JSON): the total after "stock\":" and eight blanks, the
// shipping city under "sendCity", and one "stock\": \"n\"" per SKU in the page's SKU order.
std::string BuildStockAnswer(const Item& item);

// What the stock service answers a request it refuses (no referring item page, unknown item).
std::string BuildStockRefusal();

}  // namespace vendral::marketsim
