#include "item/seller_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "package/csv_layout.h"
#include "package/package_check.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::item {
namespace {

using namespace text::literals;

SellerRules Rules(SellerRulesText text) {
  const RulesReading reading = ReadSellerRules(text);
  EXPECT_FALSE(reading.unreadable.has_value());
  return reading.rules;
}

SellerRulesText PriceRules(const char* factor, const char* add, const char* round) {
  SellerRulesText text;
  text.priceFactor = factor;
  text.priceAdd = add;
  text.priceRound = round;
  return text;
}

SellerRulesText OneRule(std::string SellerRulesText::*field, const char* value) {
  SellerRulesText text;
  text.*field = value;
  return text;
}

// Prices are computed exactly in cents: 0.10 × 1.15 is 0.115 and rounds up, where binary floating
// point holds 0.11499... and would round down.
TEST(SellerRules, PriceArithmetic) {
  const struct {
    const char* factor;
    const char* add;
    const char* round;
    const char* price;
    const char* expected;
  } cases[] = {
      {"1.15", "", "", "100.00", "115.00"},
      {"1.15", "", "", "31.23", "35.91"},
      {"1.15", "", "", "0.10", "0.12"},
      {"0.9", "", "", "75.00", "67.50"},
      {"0.9", "", "", "19.99", "17.99"},
      {"", "5", "", "75.00", "80.00"},
      {"", "-0.5", "", "10", "9.50"},
      {"1.15", "", "yuan", "31.23", "36.00"},
      {"", "", "yuan", "10.50", "11.00"},
      {"", "", "yuan", "399", "399"},
      {"", "", "nine", "31.23", "31.90"},
      {"", "", "nine", "31.95", "32.90"},
      {"", "", "nine", "31.90", "31.90"},
      {"1.1", "", "nine", "29", "31.90"},
      {"1.15", "2", "cent", "39.00-59.00", "46.85-69.85"},
      {"1.15", "", "", "面议", "面议"},
  };
  for (const auto& c : cases) {
    package::ItemRecord item;
    item.price = text::Utf8ToGbk(c.price);
    ApplySellerRules(Rules(PriceRules(c.factor, c.add, c.round)), item);
    EXPECT_EQ(text::GbkToUtf8(item.price), c.expected) << c.factor << " " << c.add << " " << c.round << " " << c.price;
  }
}

TEST(SellerRules, SalesPropertyPricesAlike) {
  package::ItemRecord item;
  item.price = "17.17";
  item.skuProps = "17.17:93::122216348:3423505;16.53:174:AB:122216348:3423502;1627207:28320;;";
  ApplySellerRules(Rules(PriceRules("1.15", "", "")), item);
  EXPECT_EQ(item.price, "19.75");
  EXPECT_EQ(item.skuProps, "19.75:93::122216348:3423505;19.01:174:AB:122216348:3423502;1627207:28320;;");
  ApplySellerRules(Rules(PriceRules("", "", "nine")), item);
  EXPECT_EQ(item.skuProps, "19.90:93::122216348:3423505;19.90:174:AB:122216348:3423502;1627207:28320;;");
}

TEST(SellerRules, TitleReplacementsInOrderThenAffixesThenTheCut) {
  const struct {
    const char* replace;
    const char* prefix;
    const char* suffix;
    const char* maxBytes;
    std::string title;     // UTF-8
    std::string expected;  // UTF-8
  } cases[] = {
      {"a=b||b=c", "", "", "", "ab", "cc"},
      {"2015=2024||夏季=||  =", "", "", "", "2015夏季新款  T恤", "2024新款T恤"},
      {"", "【包邮】", " 现货", "", "T恤", "【包邮】T恤 现货"},
      {"", "", "", "5", "新款连衣裙", "新款"},
      {"", "", "", "4", "a新款", "a新"},
      {"", "包邮", "", "6", "新款", "包邮新"},
      // "馐" is the second byte of 测 and the first of 试 in GBK: no match across characters.
      {"馐=X", "", "", "", "测试馐", "测试X"},
      // The second byte of 亅 is "|": the entry separator is found only between characters.
      {"亅=1||b=2", "", "", "", "亅b", "12"},
  };
  for (const auto& c : cases) {
    SellerRulesText text;
    text.titleReplace = text::Utf8ToGbk(c.replace);
    text.titlePrefix = text::Utf8ToGbk(c.prefix);
    text.titleSuffix = text::Utf8ToGbk(c.suffix);
    text.titleMaxBytes = c.maxBytes;
    package::ItemRecord item;
    item.title = text::Utf8ToGbk(c.title);
    ApplySellerRules(Rules(text), item);
    EXPECT_EQ(text::GbkToUtf8(item.title), c.expected) << c.replace << " " << c.title;
  }
}

TEST(SellerRules, FixedStockAndTheQuantityAsTheirSum) {
  const struct {
    const char* skuProps;
    const char* expectedSkuProps;
    const char* expectedNum;
  } cases[] = {
      {"10:3::1:1;12:4::1:2;13:::1:3;;", "10:5::1:1;12:5::1:2;13:5::1:3;;", "15"},
      {";", ";", "5"},
      {"", "", "5"},
  };
  SellerRulesText text;
  text.stockFixed = "5";
  for (const auto& c : cases) {
    package::ItemRecord item;
    item.num = "7";
    item.skuProps = c.skuProps;
    ApplySellerRules(Rules(text), item);
    EXPECT_EQ(item.skuProps, c.expectedSkuProps);
    EXPECT_EQ(item.num, c.expectedNum) << c.skuProps;
  }
}

TEST(SellerRules, DefaultsLeaveTheItemAsCopied) {
  SellerRulesText spelledOut = PriceRules("1", "0", "cent");
  spelledOut.titleMaxBytes = "0";
  for (const SellerRulesText& text : {SellerRulesText{}, spelledOut}) {
    const SellerRules rules = Rules(text);
    EXPECT_FALSE(rules.RepricesItems());
    EXPECT_FALSE(rules.RetitlesItems());
    package::ItemRecord item;
    item.price = "10.1";
    item.num = "7";
    item.title = "T恤"_gbk;
    item.skuProps = "10.1:3::1:1;;";
    ApplySellerRules(rules, item);
    EXPECT_EQ(item.price, "10.1");
    EXPECT_EQ(item.num, "7");
    EXPECT_EQ(item.title, "T恤"_gbk);
    EXPECT_EQ(item.skuProps, "10.1:3::1:1;;");
  }
}

TEST(SellerRules, UnreadableTextsNameTheirField) {
  const struct {
    SellerRulesText text;
    RuleField field;
  } cases[] = {
      {PriceRules("abc", "", ""), RuleField::PriceFactor},
      {PriceRules("-1", "", ""), RuleField::PriceFactor},
      {PriceRules("1.1234567", "", ""), RuleField::PriceFactor},
      {PriceRules("0", "", ""), RuleField::PriceFactor},
      {PriceRules("0", "-3", ""), RuleField::PriceFactor},
      {PriceRules("", "1,5", ""), RuleField::PriceAdd},
      {PriceRules("", "", "half"), RuleField::PriceRound},
      {OneRule(&SellerRulesText::titleReplace, "abc"), RuleField::TitleReplace},
      {OneRule(&SellerRulesText::titleReplace, "a=b||=c"), RuleField::TitleReplace},
      {OneRule(&SellerRulesText::titleMaxBytes, "-3"), RuleField::TitleMaxBytes},
      {OneRule(&SellerRulesText::titleMaxBytes, "2.5"), RuleField::TitleMaxBytes},
      {OneRule(&SellerRulesText::stockFixed, "-1"), RuleField::StockFixed},
      {OneRule(&SellerRulesText::stockFixed, "many"), RuleField::StockFixed},
      {OneRule(&SellerRulesText::titleDropTerms, "yes"), RuleField::TitleDropTerms},
      {OneRule(&SellerRulesText::titleDropTerms, "2"), RuleField::TitleDropTerms},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadSellerRules(c.text).unreadable, c.field) << static_cast<int>(c.field);
  EXPECT_FALSE(ReadSellerRules(PriceRules("0", "9.9", "")).unreadable) << "every price set to 9.90";
}

text::TermFinder Terms(const std::vector<std::string>& termsUtf8, const std::vector<std::string>& innocentUtf8 = {}) {
  std::vector<std::string> terms;
  std::vector<std::string> innocent;
  for (const auto& term : termsUtf8) terms.push_back(text::Utf8ToGbk(term));
  for (const auto& word : innocentUtf8) innocent.push_back(text::Utf8ToGbk(word));
  return text::TermFinder(terms, innocent);
}

TEST(SellerRules, DroppingTermsFromTitles) {
  const text::TermFinder terms = Terms({"最好", "最低价", "全网最低", "第一", "万能", "NO.1"}, {"万能表"});
  const struct {
    const char* title;  // UTF-8
    const char* maxBytes;
    const char* expected;
    std::vector<std::string> dropped;
  } cases[] = {
      {"最好 纯棉T恤", "", "纯棉T恤", {"最好"}},
      {"纯棉 最好 T恤", "", "纯棉 T恤", {"最好"}},
      {"纯棉最好T恤", "", "纯棉T恤", {"最好"}},
      {"纯棉T恤 最好", "", "纯棉T恤", {"最好"}},
      {"最好纯棉　最好　T恤", "", "纯棉　T恤", {"最好"}},
      {"第一 最好 T恤", "", "T恤", {"第一", "最好"}},
      // Overlapping terms: their union goes.
      {"T恤 全网最低价 包邮", "", "T恤 包邮", {"全网最低", "最低价"}},
      // A term inside an innocent word stays; a doubled blank not left by a removal stays too.
      {"数字万能表  第一", "", "数字万能表", {"第一"}},
      {"纯棉  T恤", "", "纯棉  T恤", {}},
      // The cut comes after the removal: a term the cut would split is gone before it.
      {"纯棉T恤最好款", "10", "纯棉T恤款", {"最好"}},
      {"纯棉T恤款最好", "9", "纯棉T恤款", {"最好"}},
      // A term with a letter or digit at its end is a word: a colour number keeps its digits, and a
      // full-width spelling goes whole.
      {"口红 色号No.16", "", "口红 色号No.16", {}},
      {"口红 ＮＯ．１ 色号", "", "口红 色号", {"NO.1"}},
  };
  for (const auto& c : cases) {
    SellerRulesText text;
    text.titleDropTerms = "1";
    text.titleMaxBytes = c.maxBytes;
    package::ItemRecord item;
    item.title = text::Utf8ToGbk(c.title);
    const RulesOutcome outcome = ApplySellerRules(Rules(text), item, terms);
    EXPECT_EQ(text::GbkToUtf8(item.title), c.expected) << c.title;
    std::vector<std::string> dropped;
    for (const auto& term : outcome.droppedTerms) dropped.push_back(text::GbkToUtf8(term));
    EXPECT_EQ(dropped, c.dropped) << c.title;
  }
}

TEST(SellerRules, TermsGoBeforePrefixAndSuffixAndOnlyWhenAskedFor) {
  const text::TermFinder terms = Terms({"最好"});
  SellerRulesText text;
  text.titlePrefix = "最好"_gbk;
  text.titleSuffix = " 包邮"_gbk;
  text.titleReplace = "旧=最好"_gbk;
  package::ItemRecord item;
  item.title = "旧款 最好"_gbk;
  ApplySellerRules(Rules(text), item, terms);
  EXPECT_EQ(item.title, "最好最好款 最好 包邮"_gbk) << "off by default";
  text.titleDropTerms = "1";
  item.title = "旧款 最好"_gbk;
  ApplySellerRules(Rules(text), item, terms);
  EXPECT_EQ(item.title, "最好款 包邮"_gbk) << "the seller's own prefix and suffix stay";
}

// Rules that would give a price the marketplace refuses: the item gets no row.
TEST(SellerRules, PricesBelowOneCentAreRefused) {
  const struct {
    SellerRulesText rules;
    const char* price;
    const char* skuProps;
    std::optional<std::string> refused;
  } cases[] = {
      {PriceRules("", "-60", ""), "59.00", ";", "-1.00"},
      {PriceRules("", "-60", ""), "128.00", "39.90:3::1:1;200:4::1:2;;", "-20.10"},
      {PriceRules("", "", "yuan"), "0.45", ";", "0.00"},
      {PriceRules("0.1", "", "yuan"), "4.00", ";", "0.00"},
      {PriceRules("", "-60", ""), "128.00", "60.00:3::1:1;;", "0.00"},
      {PriceRules("", "-60", ""), "39.00-61.00", ";", "-21.00"},
      {PriceRules("", "-38.99", ""), "39.00-61.00", ";", std::nullopt},
      {PriceRules("", "", "yuan"), "0.50", ";", std::nullopt},
      // Without a price rule a copied zero price is left to the package check.
      {SellerRulesText{}, "0.00", ";", std::nullopt},
  };
  for (const auto& c : cases) {
    package::ItemRecord item;
    item.price = c.price;
    item.skuProps = c.skuProps;
    EXPECT_EQ(ApplySellerRules(Rules(c.rules), item).refusedPrice, c.refused) << c.price << " " << c.skuProps;
  }
  EXPECT_EQ(PriceRulesText(Rules(PriceRules("1.15", "-60", "yuan"))),
            "price_factor=1.15 price_add=-60 price_round=yuan");
  EXPECT_EQ(PriceRulesText(Rules(PriceRules("", "", "nine"))), "price_round=nine");
}

// The rules' byte cut and the package check's character count walk a broken pair (a lead byte
// before a byte no trail can be) the same way the GBK conversion does: as two characters.
TEST(SellerRules, BrokenTrailBytesAreWalkedAsTheCheckWalksThem) {
  const std::string broken = std::string(
                                 "\x81"
                                 "0") +
                             "\x81\x7F";  // four characters, as GbkToUtf8 shows
  ASSERT_EQ(text::GbkToUtf8(broken),
            "\xEF\xBF\xBD"
            "0\xEF\xBF\xBD\x7F");
  SellerRulesText text;
  text.titleMaxBytes = "1";
  package::ItemRecord item;
  item.title = broken;
  ApplySellerRules(Rules(text), item);
  EXPECT_EQ(item.title, "\x81") << "one byte fits: the lead byte alone";

  package::ItemRecord described;
  described.itemId = "1";
  described.title = "T";
  described.price = "1.00";
  described.num = "1";
  std::string description;
  while (description.size() < 50000) description += broken;  // 50000 bytes, 50000 characters
  described.description = description;
  const auto row = package::BuildPackageRow(described, package::PackageLayout::Version5, "h");
  std::ostringstream out;
  package::WritePackage(out, row, package::PackageLayout::Version5);
  const auto table = package::ReadPackage(out.str());
  ASSERT_TRUE(table);
  const auto findings = package::CheckPackage(
      *table, [](const std::string&) { return std::optional<std::uintmax_t>(1); }, text::TermFinder());
  const auto tooLong = std::find_if(findings.begin(), findings.end(), [](const package::PackageFinding& f) {
    return f.kind == package::FindingKind::DescriptionTooLong;
  });
  ASSERT_NE(tooLong, findings.end());
  EXPECT_EQ(tooLong->count, 50000);
}

}  // namespace
}  // namespace vendral::item
