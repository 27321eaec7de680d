/*
 * Tests the item-field parsers: the title read from a page, the property text built from a mobile
 * detail, and food parameters moved out of the property text. It also covers a location split into
 * state and city, and date reading. Texts are GBK; the _gbk literal and the codec convert for
 * comparison.
 */
#include "item/basic_fields.h"

#include <gtest/gtest.h>

#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::item {
namespace {

using namespace text::literals;

TEST(BasicFields, TitleFromByte5000WithEntities) {
  std::string page(5000, ' ');
  page += "\"title\":\"A&middot;B &amp; C&apos;s &lt;x&gt;\"";
  // &middot;, &apos;, &lt; and &gt; are decoded, while &amp; stays as written.
  EXPECT_EQ(ParseTitle(page), "A"_gbk + "·"_gbk + "B &amp; C's <x>");
  // A title starting at byte 3000 gives an empty result, while the same key at byte 5000 above is
  // found.
  EXPECT_EQ(ParseTitle(std::string(3000, ' ') + "\"title\":\"short\""), "");
}

TEST(BasicFields, PropsTextSplitsValuesAndEscapesSemicolons) {
  const std::string detail =
      "{\"props\":[{\"name\":\"颜色分类\",\"value\":\"红色,蓝色\"},{\"name\":\"材质\",\"value\":\"棉;麻\"}],\"descInfo\":{}}"_gbk;
  text::RegexPattern regex;
  // Each value in a comma list becomes its own name:value entry, and a ";" inside a value is
  // written as "//" so it cannot end the entry.
  EXPECT_EQ(BuildPropsText(detail, regex), "颜色分类:红色;颜色分类:蓝色;材质:棉//麻;"_gbk);
}

TEST(BasicFields, FoodParamsNonMall) {
  package::ItemRecord item;
  item.propsText = "厂名:某食品厂;厂址:杭州,西湖;食品添加剂:无;保质期:180天;品牌:X;"_gbk;
  item.itemPage = "<div>生产日期: 2014-12-30 至 2015-01-05 </div>"_gbk;
  // The food entries leave propsText and become fields sorted by key, with empty ones kept. The
  // ASCII comma in the address turns full width and the supplier copies the factory. The
  // production dates come from the page, and the stock dates start the day after production ends
  // (2015-01-06) and end 7 days later (2015-01-13).
  ExtractFoodParams(item);
  EXPECT_EQ(text::GbkToUtf8(item.foodParams),
            "contact:;design_code:;factory:某食品厂;factory_site:杭州，西湖;food_additive:无;mix:;period:180天;"
            "plan_storage:;prd_license_no:;product_date_end:2015-01-05;product_date_start:2014-12-30;"
            "stock_date_end:2015-01-13;stock_date_start:2015-01-06;supplier:某食品厂;");
  EXPECT_EQ(text::GbkToUtf8(item.propsText), "品牌:X;");

  package::ItemRecord plain;
  plain.propsText = "品牌:X;"_gbk;
  plain.foodParams = "stale";
  // An item with no food entries has any earlier foodParams cleared.
  ExtractFoodParams(plain);
  EXPECT_EQ(plain.foodParams, "");
}

TEST(BasicFields, LocationSplit) {
  const struct {
    const char* input;
    const char* state;
    const char* city;
  } cases[] = {
      {"黑龙江", "黑龙江", "黑龙江"},   {"浙江杭州", "浙江", "杭州"}, {"黑龙江哈尔滨", "黑龙江", "哈尔滨"},
      {"内蒙古包头", "内蒙古", "包头"}, {"上海", "上海", "上海"},     {"", "", ""},
  };
  for (const auto& c : cases) {
    // A one-part name such as 上海 fills both state and city; three-character provinces like 黑龙江 and
    // 内蒙古 are split after three characters.
    const Location location = SplitLocation(text::Utf8ToGbk(c.input));
    EXPECT_EQ(text::GbkToUtf8(location.state), c.state) << c.input;
    EXPECT_EQ(text::GbkToUtf8(location.city), c.city) << c.input;
  }
}

TEST(BasicFields, ReadDateForms) {
  // ReadDate returns an optional date; AddDays(1) on the last day of 2014 rolls the year over to
  // 2015.
  EXPECT_EQ(ReadDate("2014-05-01")->AddDays(0).day, 1);
  EXPECT_EQ(ReadDate("2014年5月1日"_gbk)->month, 5);
  EXPECT_EQ(ReadDate("2014/12/31")->AddDays(1).year, 2015);
  // An impossible day, a word and an empty text all give no date.
  EXPECT_FALSE(ReadDate("2014-02-30"));
  EXPECT_FALSE(ReadDate("soon"));
  EXPECT_FALSE(ReadDate(""));
}

}  // namespace
}  // namespace vendral::item
