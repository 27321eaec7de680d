#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "marketsim/catalogue.h"
#include "marketsim/sim_random.h"

// Pieces shared by the catalogue's source files; not part of the simulator's interface.
namespace vendral::marketsim::detail {

// GBK bytes of UTF-8 source text (every text of the catalogue is written in UTF-8 here).
std::string Gbk(std::string_view utf8);

// The fixed category list with its property definitions.
std::vector<Category> BuildCategories();

// The fixed shops (without their items).
std::vector<Shop> BuildShops();

// The fixed items; `shops` gives each fixture's shop its seller id for picture paths.
std::vector<Item> BuildFixtures(const std::vector<Category>& categories, const std::vector<Shop>& shops);

// A full-size picture path on the main host, e.g. "/img/alicdn/imgextra/i2/2300470837/TB2xx_!!2300470837.jpg".
std::string PicturePath(SimRandom& random, std::string_view cdn, int64_t sellerId, std::string_view extension);

// A description plan with ordinary pictures, as most items have.
DescriptionPlan OrdinaryDescription(SimRandom& random, int64_t sellerId);

// A 13-digit SKU id.
std::string SkuId(SimRandom& random);

// Every combination of the sales properties' values, the first property varying slowest.
std::vector<Sku> CrossSkus(const std::vector<SaleProperty>& saleProperties, SimRandom& random, int basePriceCents);

// "75.00" from 7500.
std::string PriceText(int cents);

// The mobile detail's line for a sales property: its values' texts joined by ",".
ItemProperty SalePropertyLine(const SaleProperty& property);

}  // namespace vendral::marketsim::detail
