#include "collect/listing_page.h"

#include <climits>

#include "collect/listing_address.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"
#include "text/text_between.h"

namespace vendral::collect {

using namespace text::literals;

std::string ItemCountText(const std::string& page) {
  return text::TrimBlanks(text::TextBetween(page, "共搜索到<span>"_gbk, "</span>个符合条件的商品。"_gbk));
}

std::string PageInfoText(const std::string& page) {
  static const std::pair<const char*, const char*> kForms[] = {
      {"<span class=\"page-info\">", "</span>"},
      {"<span class=page-info>", "</span>"},
      {"<b class=\"ui-page-s-len\">", "</b>"},
      {"<b class=ui-page-s-len>", "</b>"},
  };
  for (const auto& [start, end] : kForms)
    if (std::string found = text::TextBetween(page, start, end); !found.empty()) return found;
  return {};
}

std::string PageCountText(const std::string& page) {
  const std::string info = PageInfoText(page);
  const size_t slash = info.rfind('/');
  return slash == std::string::npos ? std::string() : info.substr(slash + 1);
}

int ReadNumber(std::string_view textIn) {
  size_t at = 0;
  while (at < textIn.size() && textIn[at] == ' ') ++at;
  long long value = 0;
  for (; at < textIn.size() && textIn[at] >= '0' && textIn[at] <= '9'; ++at) {
    value = value * 10 + (textIn[at] - '0');
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

std::string SearchArea(const std::string& page) {
  const std::string& sortMarker = "排序"_gbk;
  const size_t sort = text::FindMarker(page, sortMarker);
  const size_t from = sort == std::string::npos ? 0 : sort + sortMarker.size();
  const size_t end = text::FindMarker(page, "到第"_gbk, from);
  if (end == std::string::npos) return {};
  return page.substr(from, end - from);
}

const std::array<ListingTemplate, kListingTemplateCount>& ListingTemplates() {
  static const std::array<ListingTemplate, kListingTemplateCount> kTemplates = {{
      {"普通"_gbk.c_str(), "<a target=\"_blank\" href=\"(.*?)\" class=\"permalink\" style=\"\">\n(.*?)\n\\s*</a>",
       "&yen;</s><strong>(.*?)</strong>\n", IdRule::BetweenIdAndAmpersand, 2},
      {"旺铺"_gbk.c_str(), "<a class=\"item-name\" href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
       "<span class=\"c-price\">(.*?)</span>", IdRule::Group1, 2},
      {"店铺街"_gbk.c_str(), "<a title=\"(.*?)\"  href=\".*?id=(.*?)\" target=\"_blank\">",
       "<strong>(.*?) 元</strong>"_gbk, IdRule::Group2, 1},
      {"新天猫"_gbk.c_str(), "<a class=\"item-name\"[\\s\\S]*?href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
       "<span class=\"c-price\">(.*?)</span>", IdRule::Group1BeforeAmpersand, 2},
      {"新天猫"_gbk.c_str(), "<a class=item-name[\\s\\S]*?href=\".*?id=(.*?)\" .*?>(.*?)</a>",
       "<span class=c-price>(.*?)</span>", IdRule::Group1BeforeAmpersand, 2},
      {"普通"_gbk.c_str(), "<a class=\"permalink\" href=\"(.*?)\" target=\"_blank\">(.*?)</a>",
       "<strong>(.*?) 元</strong>"_gbk, IdRule::BetweenIdAndAmpersand, 2},
      {"普通"_gbk.c_str(), "<a class=permalink href=\"(.*?)\" target=_blank>(.*?)</a>", "<strong>(.*?) 元</strong>"_gbk,
       IdRule::BetweenIdAndAmpersand, 2},
  }};
  return kTemplates;
}

namespace {

std::string TakeId(IdRule rule, const std::string& group1, const std::string& group2) {
  switch (rule) {
    case IdRule::BetweenIdAndAmpersand:
      return text::TextBetween(group1, "id=", "&");
    case IdRule::Group1:
      return group1;
    case IdRule::Group2:
      return group2;
    case IdRule::Group1BeforeAmpersand:
      return group1.substr(0, group1.find('&'));
  }
  return {};
}

}  // namespace

ListingMatcher::ListingMatcher(net::EndpointSettings endpoints) : endpoints_(std::move(endpoints)) {
  const auto& templates = ListingTemplates();
  for (size_t i = 0; i < kListingTemplateCount; ++i) {
    links_[i].Compile(templates[i].linkPattern, text::RegexPreset::Text);
    prices_[i].Compile(templates[i].pricePattern, text::RegexPreset::Text);
  }
}

ListingMatch ListingMatcher::Match(const std::string& searchArea) {
  ListingMatch match;
  if (searchArea.empty()) return match;
  const auto& templates = ListingTemplates();
  for (size_t i = 0; i < kListingTemplateCount; ++i) {
    const size_t links = links_[i].FindAll(searchArea);
    if (links == 0) continue;
    const size_t prices = prices_[i].FindAll(searchArea);
    match.templateNumber = static_cast<int>(i + 1);
    for (size_t j = 1; j <= links; ++j) {
      const std::string group1 = links_[i].GroupText(j, 1);
      const std::string group2 = links_[i].GroupText(j, 2);
      const std::string id = TakeId(templates[i].idRule, group1, group2);
      if (id.empty()) continue;
      // Prices pair with links by position, so a link whose price is missing takes the next one's.
      std::string price = j <= prices ? prices_[i].GroupText(j, 1) : std::string();
      match.rows.push_back(ItemRow{templates[i].nameGroup == 1 ? group1 : group2, std::move(price),
                                   ItemPageAddress(endpoints_, id), id});
    }
    break;
  }
  return match;
}

}  // namespace vendral::collect
