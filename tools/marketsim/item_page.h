#pragma once

#include <string>

#include "marketsim/catalogue.h"
#include "marketsim/sim_hosts.h"

namespace vendral::marketsim {

// The item's detail page as the item-page hosts serve it: GBK, CR LF line ends, 100 to 300 KB,
// in the mall shape when item.mall and in the non-mall shape otherwise. It carries every marker a
// client's item worker and address recognition look for, each exactly once where a first
// occurrence decides, with the title member past byte 5000 and a decoy title member before it.
std::string BuildItemPage(const Item& item, const Shop& shop, const SimHosts& hosts);

// The page of an item id the marketplace does not know (GBK).
std::string BuildMissingItemPage(const std::string& itemId);

// One entry of a non-mall page's SKU map: the ten lines, joined by CR LF, that clients match
// (no line end after the last line).
std::string NonMallSkuEntry(const Sku& sku);

// One entry of a mall page's SKU map (a single line).
std::string MallSkuEntry(const Sku& sku);

}  // namespace vendral::marketsim
