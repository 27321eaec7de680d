/*
 * Checks how item rows are pulled from a search page. SearchArea cuts the part between the sort
 * bar and the pager, and ListingMatcher reports which of its templates matched and the rows that
 * template found. PageCountText, ItemCountText and ReadNumber read the page and item counts.
 * Fixtures are written in UTF-8 and converted to GBK before matching.
 */
#include "collect/listing_page.h"

#include <gtest/gtest.h>

#include "text/gbk_codec.h"

namespace vendral::collect {
namespace {

std::string Gbk(const std::string& utf8) {
  return text::Utf8ToGbk(utf8);
}

// A search page around `items`: the sort bar before them and the pager with "到第" after them.
std::string SearchPage(const std::string& items) {
  // The permalink before the sort bar (id 999) and the one after the pager (id 998) never appear
  // among the expected rows, showing that only the cut area is matched.
  return Gbk(
      "<a href=\"//s/?id=999&x=1\" class=\"permalink\">before</a><div>综合排序</div>\n" + items +
      "<span>共2页，到第</span><a class=\"permalink\" href=\"//s/item.htm?id=998&a=1\" target=\"_blank\">after</a>");
}

struct TemplateCase {
  int number;
  std::string items;
  std::vector<ItemRow> rows;  // addresses filled in by the test
};

// The address is left empty here; the test fills it in from the endpoint host and the id.
ItemRow Row(const char* name, const char* price, const char* id) {
  return ItemRow{name, price, "", id};
}

// Each fixture is matched only by its own template: the templates before it find nothing in it.
TEST(ListingMatcher, EachTemplateOnAPageOnlyItMatches) {
  // Template 1 trims the name's surrounding blanks and skips a link whose id is not followed by
  // "&". Template 2 keeps a trailing blank in its price, templates 3, 6 and 7 drop the " 元", and
  // template 6 gives an empty price when no price follows a link.
  const TemplateCase cases[] = {
      {1,
       "<a target=\"_blank\" href=\"//i/item.htm?id=101&spm=1\" class=\"permalink\" style=\"\">\nShirt A\n     </a>\n"
       "<s>&yen;</s><strong>12.00</strong>\n"
       "<a target=\"_blank\" href=\"//i/item.htm?id=102\" class=\"permalink\" style=\"\">\nno ampersand\n</a>\n"
       "<s>&yen;</s><strong>13.00</strong>\n",
       {Row("Shirt A", "12.00", "101")}},
      {2,
       "<a class=\"item-name\" href=\"//i/item.htm?id=201\" target=\"_blank\">Phone</a>"
       "<span class=\"c-price\">5.00 </span>",
       {Row("Phone", "5.00 ", "201")}},
      {3,
       "<a title=\"Snack\"  href=\"//i/item.htm?id=301\" target=\"_blank\">Snack</a><strong>7.00 元</strong>"
       "<a title=\"Nuts\"  href=\"//i/item.htm?id=302\" target=\"_blank\">Nuts</a><strong>8.00 元</strong>",
       {Row("Snack", "7.00", "301"), Row("Nuts", "8.00", "302")}},
      {4,
       "<a class=\"item-name\" data-spm=\"a1\"\n   href=\"//i/item.htm?id=401&rn=ab\" target=\"_blank\">Mall</a>"
       "<span class=\"c-price\">99.00</span>",
       {Row("Mall", "99.00", "401")}},
      {5,
       "<a class=item-name data-spm=a1 href=\"//i/item.htm?id=501&rn=cd\" target=_blank>Dress</a>"
       "<span class=c-price>59.00</span>",
       {Row("Dress", "59.00", "501")}},
      {6,
       "<a class=\"permalink\" href=\"//i/item.htm?id=601&spm=2\" target=\"_blank\">Cable</a><strong>3.00 元</strong>"
       "<a class=\"permalink\" href=\"//i/item.htm?id=602&spm=2\" target=\"_blank\">Plug</a><strong>4.00 元</strong>"
       "<a class=\"permalink\" href=\"//i/item.htm?id=603&spm=2\" target=\"_blank\">No price</a>",
       {Row("Cable", "3.00", "601"), Row("Plug", "4.00", "602"), Row("No price", "", "603")}},
      {7,
       "<a class=permalink href=\"//i/item.htm?id=701&spm=3\" target=_blank>Broom</a><strong>2.50 元</strong>",
       {Row("Broom", "2.50", "701")}},
  };
  net::EndpointSettings endpoints;
  // A non-default host shows that row addresses are rebuilt from the endpoint settings, not copied
  // from the href in the page.
  endpoints.itemPageHost = "items.example:81";
  ListingMatcher matcher(endpoints);
  for (const auto& c : cases) {
    const ListingMatch match = matcher.Match(SearchArea(SearchPage(c.items)));
    // Template numbers start at 1 and follow the order of ListingTemplates().
    EXPECT_EQ(match.templateNumber, c.number);
    ASSERT_EQ(match.rows.size(), c.rows.size()) << "template " << c.number;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      ItemRow expected = c.rows[i];
      expected.name = Gbk(expected.name);
      expected.price = Gbk(expected.price);
      expected.address = "http://items.example:81/item.htm?id=" + expected.id;
      EXPECT_EQ(match.rows[i], expected) << "template " << c.number << " row " << i;
    }
  }
}

TEST(ListingMatcher, TemplateNamesInOrder) {
  // Templates 4 and 5 share one name, as do templates 1, 6 and 7; index i here is template number
  // i+1.
  const char* names[] = {"普通", "旺铺", "店铺街", "新天猫", "新天猫", "普通", "普通"};
  for (size_t i = 0; i < kListingTemplateCount; ++i) EXPECT_EQ(text::GbkToUtf8(ListingTemplates()[i].name), names[i]);
}

TEST(SearchArea, CutsAfterTheSortBarAndBeforeThePager) {
  // The area starts after the first sort bar and ends at the first "到第" after it, so the later
  // tail is dropped.
  EXPECT_EQ(SearchArea(Gbk("head 综合排序 links 到第 tail 到第")), Gbk(" links "));
  // Without a sort bar, the area starts at the beginning of the text.
  EXPECT_EQ(SearchArea(Gbk("links 到第 tail")), Gbk("links "));
  // Without a pager there is no area at all, so a page missing "到第" yields no rows.
  EXPECT_EQ(SearchArea(Gbk("排序 links without a pager")), "");
  // A "到第" before the sort bar does not end the area.
  EXPECT_EQ(SearchArea(Gbk("到第 排序 links 到第")), Gbk(" links "));
  ListingMatcher matcher{net::EndpointSettings{}};
  // The area is empty here because no "到第" follows, so even a permalink-shaped link gives no rows.
  EXPECT_EQ(
      matcher.Match(SearchArea(Gbk("排序<a class=permalink href=\"//i/?id=1&a\" target=_blank>x</a>"))).rows.size(),
      0u);
}

TEST(PageCount, ReadsEachPageInfoForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"<span class=\"page-info\">1/20</span>", "20"},
      {"<span class=page-info>3/7</span>", "7"},
      {"<b class=\"ui-page-s-len\">1/40</b>", "40"},
      {"<b class=ui-page-s-len>1/2/9</b>", "9"},
      {"<span class=\"page-info\"></span><b class=ui-page-s-len>1/5</b>", "5"},
      {"<span class=\"page-info\">12</span>", ""},
      {"no pager", ""},
  };
  // Either pager form is accepted, quoted or not, and the count is the text after the last "/". An
  // empty page-info span falls through to the b form, and text without "/" gives nothing.
  for (const auto& [page, count] : cases) EXPECT_EQ(PageCountText(page), count) << page;
  // The item count comes back without the blanks around it.
  EXPECT_EQ(ItemCountText(Gbk("共搜索到<span> 520 </span>个符合条件的商品。")), "520");
}

TEST(ReadNumber, ReadsLeadingDigitsOnly) {
  const std::pair<const char*, int> cases[] = {
      {"20", 20}, {" 7", 7}, {"12abc", 12}, {"", 0}, {"abc", 0}, {"-4", 0}, {"99999999999", 2147483647}};
  // Leading blanks are skipped and reading stops at the first non-digit. A minus sign gives 0, and
  // a value past int's range gives 2147483647.
  for (const auto& [textIn, number] : cases) EXPECT_EQ(ReadNumber(textIn), number) << textIn;
}

}  // namespace
}  // namespace vendral::collect
