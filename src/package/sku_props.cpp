/*
 * Reads and rewrites the price and stock of each sales-property combination in a skuProps text.
 * Both public functions walk the text through EachSegment and treat a segment with four colons or
 * more as a combination's head, splitting off its first two fields. EditSkuCombinations rebuilds
 * the text in order, changing only those fields and restoring each ";" where it stood.
 */
#include "package/sku_props.h"

#include <algorithm>

namespace vendral::package {
namespace {

// The segments between ";" (neither ";" nor ":" can be the second byte of a GBK character). A
// combination opens with "price:stock:outer id:pid:vid", four colons at least; the pairs that follow
// it ("pid:vid") have one.
bool OpensCombination(std::string_view segment) {
  return std::count(segment.begin(), segment.end(), ':') >= 4;
}

template <typename Visit>
void EachSegment(std::string_view skuProps, Visit visit) {
  size_t start = 0;
  while (true) {
    // A text without a closing ";" visits its tail with false; "a;" visits "a" (true), then ""
    // (false).
    const size_t end = skuProps.find(';', start);
    visit(skuProps.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
          end != std::string_view::npos);
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

SkuCombination Split(std::string_view head) {
  const size_t first = head.find(':');
  const size_t second = head.find(':', first + 1);
  // A head holds at least four colons, so both finds succeed: "12.5:3:x:1:2" gives price "12.5"
  // and stock "3".
  return {std::string(head.substr(0, first)), std::string(head.substr(first + 1, second - first - 1))};
}

}  // namespace

std::vector<SkuCombination> ReadSkuCombinations(std::string_view skuProps) {
  std::vector<SkuCombination> combinations;
  EachSegment(skuProps, [&](std::string_view segment, bool) {
    if (OpensCombination(segment)) combinations.push_back(Split(segment));
  });
  return combinations;
}

std::string EditSkuCombinations(std::string_view skuProps, const std::function<void(SkuCombination&)>& edit) {
  std::string edited;
  edited.reserve(skuProps.size());
  EachSegment(skuProps, [&](std::string_view segment, bool followedBySeparator) {
    if (OpensCombination(segment)) {
      SkuCombination combination = Split(segment);
      edit(combination);
      const size_t second = segment.find(':', segment.find(':') + 1);
      edited += combination.price + ":" + combination.stock;
      // From the second colon on, the outer id and pid:vid stay as they were.
      edited += segment.substr(second);
    } else {
      edited += segment;
    }
    if (followedBySeparator) edited += ';';
  });
  return edited;
}

}  // namespace vendral::package
