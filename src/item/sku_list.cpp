/*
 * Fills item.skuProps from the widened item page by putting one "group 2:group 3::group 1;" entry
 * per pattern match in front of whatever it already holds, so the entries end up in reverse page
 * order. Mall items take all three groups from the page. Other items take the stock from the i-th
 * match of a second pattern run over a separate stock answer, paired by index with the i-th page
 * match. That answer is returned.
 */
#include "item/sku_list.h"

#include "item/item_patterns.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"
#include "text/text_between.h"

namespace vendral::item {

using namespace text::literals;

const std::string& NonMallSkuPattern() {
  static const std::string pattern = patterns::kNonMallSku;
  return pattern;
}

std::string BuildSkuList(package::ItemRecord& item, WidenedPage& page, text::RegexPattern& regex,
                         text::RegexPattern& stockRegex, ItemFetcher& fetcher, std::string_view itemPageHost,
                         std::string_view stockHost) {
  if (item.isMall) {
    regex.Compile(patterns::kMallSku, text::RegexPreset::Script);
    const size_t count = regex.FindAll(page.Text());
    // Each entry goes in front, so the last match on the page comes first.
    for (size_t i = 1; i <= count; ++i) {
      item.skuProps =
          regex.GroupText(i, 2) + ":" + regex.GroupText(i, 3) + "::" + regex.GroupText(i, 1) + ";" + item.skuProps;
    }
    regex.ForgetMatches();  // they point into the widened page
    size_t pos;
    while ((pos = item.skuProps.find("-1:-1;")) != std::string::npos) item.skuProps.erase(pos, 6);
    return {};
  }
  regex.Compile(NonMallSkuPattern(), text::RegexPreset::Script);
  const size_t count = regex.FindAll(page.Text());
  // The page gives the stock address without its scheme, between two GBK markers; "https:" is put
  // before it.
  const std::string stockAddress = "https:" + text::TextBetween(item.itemPage, "b=#引号"_gbk, "#引号"_gbk);
  const std::string headers = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\nReferer: https://" +
                              std::string(itemPageHost) + "/item.htm?id=" + item.itemId +
                              "\r\nUser-Agent: Mozilla/4.0\r\nHost: " + std::string(stockHost) + "\r\nPragma: no-cache";
  std::string stockAnswer = text::ReplaceZeroBytes(fetcher.GetWithHeaders(stockAddress, headers));
  stockRegex.Compile(patterns::kStock, text::RegexPreset::Script);
  stockRegex.FindAll(stockAnswer);
  // Assumes the stock answer has at least as many stock matches as the page has entries, since
  // match i of each is read together.
  for (size_t i = 1; i <= count; ++i) {
    item.skuProps =
        regex.GroupText(i, 2) + ":" + stockRegex.GroupText(i, 1) + "::" + regex.GroupText(i, 1) + ";" + item.skuProps;
  }
  regex.ForgetMatches();  // they point into the widened page
  return stockAnswer;
}

}  // namespace vendral::item
