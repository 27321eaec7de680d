// The item worker's parsers over fuzzed answers: the page's fields, the mobile detail, the property
// tool through category-property resolution, the SKU and stock answers, and the descriptions.
#include "fake_fetcher.h"
#include "fuzz_support.h"
#include "package/basic_fields.h"
#include "package/category_props.h"
#include "package/descriptions.h"
#include "package/sku_list.h"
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

  item.isMall = package::IsMallPage(item.itemPage);
  item.title = package::ParseTitle(item.itemPage);
  item.cid = package::ParseCid(item.itemPage);
  item.propsText = package::BuildPropsText(mobileDetail, regex);
  package::ExtractFoodParams(item);
  package::WidenedPage page(item.itemPage);
  package::ResolveCategoryProps(item, propsTool, page, regex);
  const std::string stock = package::BuildSkuList(item, page, regex, stockRegex, fetcher, "item.host", "stock.host");
  package::FillPriceQuantityLocation(item, stock);
  package::FetchDescriptionTexts(item, fetcher, regex, "mobile.host");
  package::NormaliseDescription(item);
  return 0;
}
