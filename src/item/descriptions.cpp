/*
 * Fetches an item's description texts and tidies them. FetchDescriptionTexts reads the subtitle
 * from the page. It then fetches the desktop description, through the page's descUrl for mall
 * items or the mobile wdesc answer for others, and finally the mobile mdesc picture list for
 * wireless_desc. NormaliseDescription is a separate, later pass over both results.
 */
#include "item/descriptions.h"

#include "item/item_patterns.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"
#include "text/replace_text.h"
#include "text/text_between.h"

namespace vendral::item {
namespace {

using namespace text::literals;
using text::ReplaceEvery;
using text::TextBetween;

}  // namespace

void FetchDescriptionTexts(package::ItemRecord& item, ItemFetcher& fetcher, text::RegexPattern& regex,
                           std::string_view mobileDetailHost) {
  const std::string mobileBase = "http://" + std::string(mobileDetailHost);
  if (item.isMall) {
    item.subtitle = text::TrimBlanks(TextBetween(item.itemPage, "<p>", "</p>"));
    const std::string address = text::TrimBlanks(TextBetween(item.itemPage, "descUrl#引号:#引号"_gbk, "#引号"_gbk));
    // The page's address lacks the scheme, so only "http:" is put before it.
    const std::string answer = text::ReplaceZeroBytes(fetcher.Get("http:" + address));
    item.description = TextBetween(answer, "var desc='", "';");
  } else {
    item.subtitle = text::TrimBlanks(TextBetween(item.itemPage, "subtitle#引号>"_gbk, "</p>"));
    const std::string answer = text::ReplaceZeroBytes(fetcher.Get(mobileBase + "/cache/wdesc/5.0?id=" + item.itemId));
    item.description = TextBetween(answer, "tfsContent : '", "',");
  }
  ReplaceEvery(item.description, "\"", "\"\"");

  const std::string wireless = text::ReplaceZeroBytes(fetcher.Get(mobileBase + "/cache/mdesc/5.0?id=" + item.itemId));
  std::string list = TextBetween(wireless, "pages#引号:[#引号"_gbk, "#引号]"_gbk);
  if (list.find("img size") != std::string::npos) {
    regex.Compile(patterns::kSizedImage, text::RegexPreset::Text);
    list = regex.ReplaceAll(list, "<img>http://");
  }
  // Removing the JSON list's quote-comma-quote separators joins the entries into one run.
  ReplaceEvery(list, "\",\"", "");
  item.wireless_desc = "<wapDesc>" + list + "</wapDesc>";
}

// The normalisations run after the log line that reports the description as fetched.
void NormaliseDescription(package::ItemRecord& item) {
  ReplaceEvery(item.description, "=\"\"//", "=\"\"http://");
  ReplaceEvery(item.description, "https://", "http://");
  // This runs after the quotes were doubled, so only backslashes are lost, not the quoting.
  std::erase(item.description, '\\');
  ReplaceEvery(item.wireless_desc, "<img>//", "<img>http://");
  ReplaceEvery(item.wireless_desc, "https://", "http://");
}

}  // namespace vendral::item
