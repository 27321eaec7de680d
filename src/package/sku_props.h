#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vendral::package {

// One sales-property combination of a skuProps text ("price:stock:outer id:pid:vid;pid:vid;...").
struct SkuCombination {
  std::string price;
  std::string stock;
};

// The combinations of a skuProps text in their order; none for ";" or an empty text.
std::vector<SkuCombination> ReadSkuCombinations(std::string_view skuProps);

// skuProps with each combination's price and stock passed through `edit`; every other byte stays.
std::string EditSkuCombinations(std::string_view skuProps, const std::function<void(SkuCombination&)>& edit);

}  // namespace vendral::package
