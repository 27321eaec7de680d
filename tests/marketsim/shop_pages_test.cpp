// Shop search pages must be read by exactly the listing template of their shop's shape, with none of
// the templates tried before it matching. The templates are written out here from the listing
// format; the text dialect's "." crosses line ends, which is Boost's default.
#include <gtest/gtest.h>

#include <boost/regex.hpp>

#include "marketsim/catalogue.h"
#include "marketsim/shop_pages.h"
#include "text/gbk_literal.h"
#include "text/text_between.h"

namespace vendral::marketsim {
namespace {

using namespace text::literals;

// One listing template, a link pattern and a price pattern. When idInLink is set, the id group
// holds a whole link and the id is cut from it. cutAtAmpersand drops whatever follows the id from
// the first "&".
struct Template {
  std::string link;
  std::string price;
  int idGroup;    // group holding the id (1 or 2)
  bool idInLink;  // the id is the text between "id=" and "&" of the group
  bool cutAtAmpersand;
};

// The order is the order the templates are tried in. A shop of shape N is read by entry N-1, and
// every entry before it must fail on that shop's page.
std::vector<Template> ListingTemplates() {
  const std::string yuan = " 元"_gbk;
  return {
      {"<a target=\"_blank\" href=\"(.*?)\" class=\"permalink\" style=\"\">\n(.*?)\n\\s*</a>",
       "&yen;</s><strong>(.*?)</strong>\n", 1, true, false},
      {"<a class=\"item-name\" href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
       "<span class=\"c-price\">(.*?)</span>", 1, false, false},
      {"<a title=\"(.*?)\"  href=\".*?id=(.*?)\" target=\"_blank\">", "<strong>(.*?)" + yuan + "</strong>", 2, false,
       false},
      {"<a class=\"item-name\"[\\s\\S]*?href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
       "<span class=\"c-price\">(.*?)</span>", 1, false, true},
      {"<a class=item-name[\\s\\S]*?href=\".*?id=(.*?)\" .*?>(.*?)</a>", "<span class=c-price>(.*?)</span>", 1, false,
       true},
      {"<a class=\"permalink\" href=\"(.*?)\" target=\"_blank\">(.*?)</a>", "<strong>(.*?)" + yuan + "</strong>", 1,
       true, false},
      {"<a class=permalink href=\"(.*?)\" target=_blank>(.*?)</a>", "<strong>(.*?)" + yuan + "</strong>", 1, true,
       false},
  };
}

// The same collection of all matches as in the property tool tests, over GBK page text.
std::vector<boost::smatch> AllMatches(const std::string& text, const std::string& pattern) {
  const boost::regex regex(pattern, boost::regex::perl | boost::regex::icase);
  std::vector<boost::smatch> matches;
  for (boost::sregex_iterator it(text.begin(), text.end(), regex), end; it != end; ++it) matches.push_back(*it);
  return matches;
}

TEST(ShopPages, EachShopIsReadByItsOwnListingTemplateOnly) {
  const Catalogue catalogue = Catalogue::Build(11);
  // These addresses only go into the generated links and are never contacted.
  SimHosts hosts{"127.0.0.1:18080", "127.0.0.1:18443", "127.0.0.1:18090", {}};
  for (int i = 0; i < 7; ++i) hosts.shops.push_back("127.0.0.1:" + std::to_string(18101 + i));
  const auto templates = ListingTemplates();

  for (const auto& shop : catalogue.Shops()) {
    SCOPED_TRACE("shop " + std::to_string(shop.index));
    const int pages = shop.PageCount(shop.items.size());
    ListingRequest request;
    // Asks for page 2 when the shop has one, so the offset into the shop's items is exercised.
    request.page = pages >= 2 ? 2 : 1;
    request.linkBase = "http://" + hosts.shops[static_cast<size_t>(shop.index)] + "/search.htm?search=y";
    const std::string page = BuildListingPage(catalogue, shop, hosts, request);

    EXPECT_EQ(text::TrimBlanks(text::TextBetween(page, "共搜索到<span>"_gbk, "</span>个符合条件的商品。"_gbk)),
              std::to_string(shop.items.size()));
    std::string pageText;
    // The page indicator appears in one of four markups, with quoted or unquoted attributes; the
    // first markup that yields text is used.
    for (const auto& [start, end] : {std::pair{"<span class=\"page-info\">", "</span>"},
                                     {"<span class=page-info>", "</span>"},
                                     {"<b class=\"ui-page-s-len\">", "</b>"},
                                     {"<b class=ui-page-s-len>", "</b>"}})
      if (pageText.empty()) pageText = text::TextBetween(page, start, end);
    EXPECT_EQ(pageText, std::to_string(request.page) + "/" + std::to_string(pages));

    const auto sortAt = page.find("排序"_gbk);
    ASSERT_NE(sortAt, std::string::npos);
    // The listing area starts just after the sort marker and runs to the next "到第" marker.
    const std::string rest = page.substr(sortAt + 1);
    const std::string area = rest.substr(0, rest.find("到第"_gbk));
    ASSERT_NE(rest.find("到第"_gbk), std::string::npos);

    const size_t shape = static_cast<size_t>(shop.shape);
    // Every template tried before the shop's own must find no link in the area.
    for (size_t t = 0; t + 1 < shape; ++t)
      EXPECT_TRUE(AllMatches(area, templates[t].link).empty()) << "template " << t + 1;
    const Template& own = templates[shape - 1];
    const auto links = AllMatches(area, own.link);
    const auto prices = AllMatches(area, own.price);
    // Index of the page's first item. With 45 items, 20 per page and page 2, first is 20 and
    // expected is min(25, 20) = 20; a page 3 would expect 5.
    const size_t first = static_cast<size_t>(request.page - 1) * static_cast<size_t>(shop.perPage);
    // The inner min keeps the subtraction from wrapping when first lies past the end.
    const size_t expected =
        std::min(shop.items.size() - std::min(shop.items.size(), first), static_cast<size_t>(shop.perPage));
    ASSERT_GT(expected, 0u);
    ASSERT_EQ(links.size(), expected);
    ASSERT_EQ(prices.size(), expected);
    // The j-th link and price must belong to the shop's item at first + j.
    for (size_t j = 0; j < links.size(); ++j) {
      const Item* item = catalogue.FindItem(shop.items[first + j]);
      std::string id = links[j][static_cast<size_t>(own.idGroup)].str();
      if (own.idInLink) id = text::TextBetween(id, "id=", "&");
      if (own.cutAtAmpersand) id = id.substr(0, id.find('&'));
      EXPECT_EQ(id, std::to_string(item->id));
      // The title sits in whichever of groups 1 and 2 does not hold the id.
      EXPECT_EQ(links[j][own.idGroup == 1 ? 2 : 1].str(), item->titleHtml);
      EXPECT_EQ(text::TrimBlanks(prices[j][1].str()), item->price);
    }
  }
}

}  // namespace
}  // namespace vendral::marketsim
