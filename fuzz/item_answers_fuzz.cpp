// The item worker's parsers over fuzzed answers: the page's fields, the mobile detail, the property
// tool through category-property resolution, the SKU and stock answers, and the descriptions.
#include "fake_fetcher.h"
#include "fuzz_support.h"
#include "item/basic_fields.h"
#include "item/category_props.h"
#include "item/descriptions.h"
#include "item/sku_list.h"
#include "text/regex_pattern.h"

using namespace vendral;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  package::ItemRecord item;
  item.itemId = "1";
  item.itemPage = data.ConsumeRandomLengthString(6000);
  const std::string mobileDetail = data.ConsumeRandomLengthString(4000);
  const std::string propsTool = data.ConsumeRandomLengthString(4000);
  std::vector<std::string> answers;
  while (data.remaining_bytes() > 0) answers.push_back(data.ConsumeRandomLengthString(2000));
  fuzz::FakeFetcher fetcher(answers);
  text::RegexPattern regex;
  text::RegexPattern stockRegex;

  item.isMall = item::IsMallPage(item.itemPage);
  item.title = item::ParseTitle(item.itemPage);
  item.cid = item::ParseCid(item.itemPage);
  item.propsText = item::BuildPropsText(mobileDetail, regex);
  item::ExtractFoodParams(item);
  item::WidenedPage page(item.itemPage);
  item::ResolveCategoryProps(item, propsTool, page, regex);
  const std::string stock = item::BuildSkuList(item, page, regex, stockRegex, fetcher, "item.host", "stock.host");
  item::FillPriceQuantityLocation(item, stock);
  item::FetchDescriptionTexts(item, fetcher, regex, "mobile.host");
  item::NormaliseDescription(item);
  return 0;
}
