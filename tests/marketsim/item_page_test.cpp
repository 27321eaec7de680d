// The item pages are what every item-worker test runs against; these checks hold the pages to the
// markers and patterns clients use, written out here from the page format itself (not taken from
// any client code). Regular expressions run through Boost with "." spelled [^\n], as the script
// dialect's dot does not cross a line feed.
#include <gtest/gtest.h>

#include <boost/regex.hpp>

#include "marketsim/catalogue.h"
#include "marketsim/item_page.h"
#include "marketsim/sim_hosts.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"
#include "text/text_between.h"

namespace vendral::marketsim {
namespace {

using namespace text::literals;

SimHosts TestHosts() {
  SimHosts hosts;
  hosts.main = "127.0.0.1:18080";
  hosts.tls = "127.0.0.1:18443";
  hosts.security = "127.0.0.1:18090";
  for (int i = 0; i < 7; ++i) hosts.shops.push_back("127.0.0.1:" + std::to_string(18101 + i));
  return hosts;
}

const Catalogue& TestCatalogue() {
  static const Catalogue catalogue = Catalogue::Build(7);
  return catalogue;
}

std::string PageOf(const Item& item) {
  const auto& catalogue = TestCatalogue();
  return BuildItemPage(item, catalogue.Shops()[static_cast<size_t>(item.shop)], TestHosts());
}

// GBK structure: a byte 0x81..0xFE opens a pair whose second byte is 0x40..0xFE but not 0x7F;
// 0x80 and 0xFF never stand alone.
bool IsWellFormedGbk(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) continue;
    if (byte == 0x80 || byte == 0xFF || i + 1 >= text.size()) return false;
    const auto trail = static_cast<unsigned char>(text[++i]);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
  }
  return true;
}

std::vector<boost::smatch> AllMatches(const std::string& text, const std::string& pattern) {
  const boost::regex regex(pattern, boost::regex::perl | boost::regex::icase);
  std::vector<boost::smatch> matches;
  for (boost::sregex_iterator it(text.begin(), text.end(), regex), end; it != end; ++it) matches.push_back(*it);
  return matches;
}

std::string RegexLiteral(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}/").find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// The non-mall SKU-map entry as the clients' ten-line pattern reads it.
const std::string kTenLinePattern = R"re(";([^\n]*?);":)re"
                                    "\r\n"
                                    R"re( \{)re"
                                    "\r\n"
                                    R"re( "skuId" : "[^\n]*?",)re"
                                    "\r\n"
                                    R"re( "oversold":)re"
                                    "\r\n"
                                    R"re(     "false")re"
                                    "\r\n"
                                    R"re( ,)re"
                                    "\r\n"
                                    R"re(     "price" : "([^\n]*?)",)re"
                                    "\r\n"
                                    R"re(     "stock" :)re"
                                    "\r\n"
                                    R"re(       "[^\n]*?")re"
                                    "\r\n"
                                    R"re(       \})re";

TEST(ItemPage, NonMallSkuEntriesAreTheTenLineBlockByteForByte) {
  const Item* item = TestCatalogue().FindItem(fixture::kShirtWithSkus);
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->skus.size(), 9u);
  const std::string page = PageOf(*item);
  size_t from = 0;
  for (const auto& sku : item->skus) {
    // Written out line by line: quote, semicolon, the combination, semicolon, quote, colon; " {";
    // ' "skuId" : "..."', '; ' "oversold":'; five blanks and "false" in quotes; " ,"; five blanks
    // and the price line; five blanks and the stock label; seven blanks and the stock; seven
    // blanks and "}".
    const std::string expected = "\";" + sku.Key() + ";\":\r\n" + " {\r\n" + " \"skuId\" : \"" + sku.skuId + "\",\r\n" +
                                 " \"oversold\":\r\n" + "     \"false\"\r\n" + " ,\r\n" + "     \"price\" : \"" +
                                 sku.price + "\",\r\n" + "     \"stock\" :\r\n" + "       \"" +
                                 std::to_string(sku.stock) + "\"\r\n" + "       }";
    EXPECT_EQ(NonMallSkuEntry(sku), expected);
    const size_t at = page.find(expected, from);
    ASSERT_NE(at, std::string::npos) << sku.Key();
    from = at + expected.size();
  }
  const auto matches = AllMatches(page, kTenLinePattern);
  ASSERT_EQ(matches.size(), item->skus.size());
  for (size_t i = 0; i < matches.size(); ++i) {
    EXPECT_EQ(matches[i][1].str(), item->skus[i].Key());
    EXPECT_EQ(matches[i][2].str(), item->skus[i].price);
  }
}

TEST(ItemPage, EveryPageIsWellFormedGbkOfRealisticSize) {
  for (const auto& item : TestCatalogue().Items()) {
    const std::string page = PageOf(item);
    ASSERT_TRUE(IsWellFormedGbk(page)) << item.id;
    ASSERT_EQ(text::GbkToUtf8(page).find("\xEF\xBF\xBD"), std::string::npos) << item.id;
    ASSERT_GE(page.size(), 100u * 1024) << item.id;
    ASSERT_LE(page.size(), 300u * 1024) << item.id;
    ASSERT_EQ(page.find('\0'), std::string::npos) << item.id;
  }
}

// Every marker and pattern a client applies to the detail page yields the catalogue's value.
void ExpectMarkersGiveCatalogueValues(const Item& item) {
  SCOPED_TRACE("item " + std::to_string(item.id));
  const std::string page = PageOf(item);
  const std::string id = std::to_string(item.id);
  const std::string main = "//" + TestHosts().main;
  using text::TextBetween;

  const std::string tries[] = {TextBetween(page, "itemId:\"", "\","), TextBetween(page, "itemId:'", "',"),
                               TextBetween(page, "item_id\" value=\"", "\"/>"),
                               TextBetween(page, "J_itemId\" value='", "'/>")};
  const int expectedTry = static_cast<int>(item.idMarker);
  for (int t = 1; t < expectedTry; ++t) EXPECT_EQ(tries[t - 1], "") << "try " << t;
  EXPECT_EQ(tries[expectedTry - 1], id);
  EXPECT_FALSE(TextBetween(page, "<title>", "</title>").empty());
  EXPECT_EQ(page.find("天猫Tmall"_gbk) != std::string::npos, item.mall);

  EXPECT_NE(TextBetween(page, "title\":\"", "\""), item.titleHtml) << "a title member must come before byte 5000";
  EXPECT_EQ(text::TextBetweenFrom(page, "title\":\"", "\"", 5000), item.titleHtml);
  EXPECT_EQ(TextBetween(page, "item%5f", "&"), std::to_string(item.cid));

  std::vector<std::string> thumbnails;
  const std::string thumbnailPattern = item.mall ? R"re(<a href="#"><img src="([^\n]*?)_60x60q90[^\n]jpg)re"
                                                 : R"re(<img data-src="([^\n]*?)_50x50[^\n]jpg)re";
  for (const auto& match : AllMatches(page, thumbnailPattern)) thumbnails.push_back(match[1].str());
  std::vector<std::string> expectedThumbnails;
  for (const auto& picture : item.mainPictures) expectedThumbnails.push_back(main + picture);
  EXPECT_EQ(thumbnails, expectedThumbnails);

  if (item.mall) {
    EXPECT_EQ(TextBetween(page, "region\" value=\"", "\""), item.location);
    EXPECT_EQ(TextBetween(page, "reservePrice\":\"", "\""), item.price);
    EXPECT_EQ(TextBetween(page, "quantity\":", ","), std::to_string(item.TotalStock()));
    EXPECT_EQ(text::TrimBlanks(TextBetween(page, "<p>", "</p>")), item.subtitle);
    EXPECT_EQ(TextBetween(page, "descUrl\":\"", "\"").rfind(main + "/desc/" + id + "/", 0), 0u);
    const auto skus = AllMatches(
        page,
        R"re(";([^\n]*?);":\{[^\n]*?"price":"([^\n]*?)","priceCent":[^\n]*?,"skuId":[^\n]*?,"stock":([^\n]*?)\})re");
    ASSERT_EQ(skus.size(), item.skus.size());
    for (size_t i = 0; i < skus.size(); ++i) {
      EXPECT_EQ(skus[i][1].str(), item.skus[i].Key());
      EXPECT_EQ(skus[i][2].str(), item.skus[i].price);
      EXPECT_EQ(skus[i][3].str(), std::to_string(item.skus[i].stock));
    }
  } else {
    EXPECT_EQ(TextBetween(page, "price:", ","), item.price);
    EXPECT_EQ(TextBetween(page, "b=\"", "\""), "//" + TestHosts().tls + "/stock/sib.htm?itemId=" + id + "&sellerId=" +
                                                   std::to_string(TestCatalogue().Shops()[item.shop].sellerId) +
                                                   "&modules=dynStock,qrcode,viewer,price,contract,duty,xmpPromotion,"
                                                   "delivery,activity,fqg,zjys,couponActivity,soldQuantity");
    EXPECT_EQ(text::TrimBlanks(TextBetween(page, "subtitle\">", "</p>")), item.subtitle);
    EXPECT_EQ(AllMatches(page, kTenLinePattern).size(), item.skus.size());
  }

  if (item.food) {
    std::string start;
    std::string end;
    if (item.mall) {
      const std::string a = "生产日期: "_gbk + "\r\n\t\t\t\t\t\t\t\t\t\t    ";
      const std::string b = " \t\t\t\t\t\t\t\t\t\t     " + "至 "_gbk;
      start = TextBetween(page, a, b);
      end = TextBetween(page, b, "\t\t\t\t\t\t\t\t\t</div>");
    } else {
      start = TextBetween(page, "生产日期: "_gbk, " 至 "_gbk);
      end = TextBetween(page, " 至 "_gbk, " </div>");
    }
    EXPECT_EQ(start, item.food->start);
    EXPECT_EQ(end, item.food->end);
  }

  // Sales-property pictures, and every sales-property text found back on the page by its data value.
  size_t withPictures = 0;
  for (const auto& property : item.saleProperties)
    for (const auto& value : property.values) withPictures += value.picture.empty() ? 0 : 1;
  const auto pictures = AllMatches(
      page,
      R"re(<li data-value="([^\n]*?)"[^\n]*?>\r\n[^\n]*?<a href="#" style="background:url\(([^\n]*?g)_[^\n]*? center no-repeat;">)re");
  ASSERT_EQ(pictures.size(), withPictures);
  size_t next = 0;
  for (const auto& property : item.saleProperties) {
    for (const auto& value : property.values) {
      const std::string dataValue = std::to_string(property.pid) + ":" + std::to_string(value.vid);
      if (!value.picture.empty()) {
        EXPECT_EQ(pictures[next][1].str(), dataValue);
        EXPECT_EQ(pictures[next][2].str(), main + value.picture);
        ++next;
      }
      const std::string v = RegexLiteral(value.text);
      const std::string lookup =
          item.mall ? R"re(<li data-value="([^\n]*?)"([^\n]*?)[>"]()re" + v + R"re()[<|"])re"
                    : R"re(<li data-value="([^\n]*?)("[^\n]*?|"[^\n]*?\s<a[^\n]*?\s[^\n]*?)<span>()re" + v +
                          R"re()</span>)re";
      const auto found = AllMatches(page, lookup);
      ASSERT_FALSE(found.empty()) << text::GbkToUtf8(value.text);
      EXPECT_EQ(found.front()[1].str(), dataValue) << text::GbkToUtf8(value.text);
    }
  }
}

TEST(ItemPage, MarkersGiveTheCatalogueValues) {
  int generated = 0;
  for (const auto& item : TestCatalogue().Items()) {
    if (!item.fixture && ++generated > 60) continue;
    ExpectMarkersGiveCatalogueValues(item);
  }
}

TEST(ItemPage, TitlesDecodeOnlyTheFiveEntities) {
  const Item* item = TestCatalogue().FindItem(fixture::kHostile);
  ASSERT_NE(item, nullptr);
  const std::string decoded = item->DecodedTitle();
  for (const char* entity : {"&apos;", "&lt;", "&gt;", "&middot;", "&rsquo;"})
    EXPECT_EQ(decoded.find(entity), std::string::npos) << entity;
  EXPECT_NE(decoded.find("&amp;"), std::string::npos);
  EXPECT_NE(decoded.find("Tom's"), std::string::npos);
  EXPECT_NE(decoded.find("編織·加長"_gbk), std::string::npos);
}

}  // namespace
}  // namespace vendral::marketsim
