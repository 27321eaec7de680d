#include "package/csv_layout.h"

#include <gtest/gtest.h>

#include <sstream>

#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::package {
namespace {

using namespace text::literals;

// Splits a CSV line at commas outside quotes.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

ItemRecord SampleItem() {
  ItemRecord item;
  item.itemId = "42";
  item.title = "连衣裙"_gbk;
  item.cid = "50010850";
  item.locationState = "浙江"_gbk;
  item.locationCity = "杭州"_gbk;
  item.price = "128.00";
  item.num = "7";
  item.description = "<p class=\"\"x\"\">a,b</p>";
  item.cateProps = "20000:29534;";
  item.skuProps = ";";
  item.propAlias = "1627207:28320:red";
  item.foodParams = "contact:1;";
  item.wireless_desc = "<wapDesc></wapDesc>";
  item.subtitle = "sub";
  return item;
}

// The fields of the last line of a written package (the one data row).
std::vector<std::string> LastRowFields(const std::string& file) {
  const std::string dataLine = file.substr(file.rfind("\r\n", file.size() - 3) + 2);
  return Fields(dataLine.substr(0, dataLine.size() - 2));
}

std::string Written(const std::string& rows, PackageLayout version) {
  std::ostringstream out;
  WritePackage(out, rows, version);
  return out.str();
}

TEST(CsvLayout, Version5RowHas49FieldsInOrder) {
  const std::string row = BuildPackageRow(SampleItem(), PackageLayout::Version5, "detail.tmall.com");
  const std::string file = Written(row, PackageLayout::Version5);
  const std::string version = "version 1.00" + std::string(47, ',') + "\r\n";
  ASSERT_EQ(file.rfind(version, 0), 0u);
  const auto fields = LastRowFields(file);
  ASSERT_EQ(fields.size(), 49u);
  EXPECT_EQ(fields[0], "\"" + "连衣裙"_gbk + "\"");
  EXPECT_EQ(fields[3], "1");
  EXPECT_EQ(fields[6], "1");  // item_type unquoted in 5.x
  EXPECT_EQ(fields[20], "\"<p class=\"\"x\"\">a,b</p>\"");
  EXPECT_EQ(fields[30], "\";\"");
  EXPECT_EQ(fields[34], "\"1627207:28320:red\"");
  EXPECT_EQ(fields[36], "42");
  EXPECT_EQ(fields[43], "contact:1;");
  EXPECT_EQ(fields[48], "\"sub\"");
}

TEST(CsvLayout, Version4RowHas46FieldsAndLink) {
  const std::string row = BuildPackageRow(SampleItem(), PackageLayout::Version4, "detail.tmall.com");
  const std::string file = Written(row, PackageLayout::Version4);
  const std::string header = text::GbkToUtf8(file.substr(0, file.find("\r\n") + 2));
  EXPECT_TRUE(header.ends_with(",宝贝链接 \r\n"));
  EXPECT_EQ(Fields(header).size(), 46u);
  const auto fields = LastRowFields(file);
  ASSERT_EQ(fields.size(), 46u);
  EXPECT_EQ(fields[3], "0");
  EXPECT_EQ(fields[6], "\"1\"");
  EXPECT_EQ(fields[41], "\"1627207:28320:red;\"");
  EXPECT_EQ(fields[43], "\"42\"");
  EXPECT_EQ(fields[44], "42");
  EXPECT_EQ(fields[45], "\"http://detail.tmall.com/item.htm?id=42&\"");
}

TEST(CsvLayout, QuotesInOtherQuotedFieldsAreDoubledOnce) {
  ItemRecord item = SampleItem();
  item.subtitle = "buy \"one\"";
  const std::string file = Written(BuildPackageRow(item, PackageLayout::Version5, "h"), PackageLayout::Version5);
  const auto fields = LastRowFields(file);
  ASSERT_EQ(fields.size(), 49u);
  EXPECT_EQ(fields[48], "\"buy \"\"one\"\"\"");
  EXPECT_EQ(fields[20], "\"<p class=\"\"x\"\">a,b</p>\"");  // the description is not doubled again
}

TEST(CsvLayout, PlaceholdersBecomeQuotesAndEmptyRunWritesHeaderOnly) {
  EXPECT_EQ(Written("", PackageLayout::Version4), PackageHeader(PackageLayout::Version4));
  EXPECT_EQ(Written("|*|a|*|,b\r\n", PackageLayout::Version5), PackageHeader(PackageLayout::Version5) + "\"a\",b\r\n");
}

// Whatever the marketplace puts into a field, the row stays one record of the header's width: found
// by fuzzing, where a quote or comma in an unquoted field, the placeholder's own text, or a lone
// quote in the description shifted every column after it.
TEST(CsvLayout, HostileValuesKeepTheRowsShape) {
  const struct {
    const char* name;
    void (*spoil)(ItemRecord&);
  } cases[] = {
      {"quote and comma in unquoted fields", [](ItemRecord& item) { item.price = "1,\"0"; item.cid = "5\r\n0"; }},
      {"placeholder text in a title", [](ItemRecord& item) { item.title = "a|*|b"; }},
      {"overlapping placeholder text", [](ItemRecord& item) { item.cid = "|*|*|*|"; item.subtitle = "||*|*|"; }},
      {"lone quote in the description", [](ItemRecord& item) { item.description = "<p class=\"x>\"\"y"; }},
      {"comma in food parameters", [](ItemRecord& item) { item.foodParams = "mix:a,b;"; }},
  };
  for (const PackageLayout version : {PackageLayout::Version4, PackageLayout::Version5}) {
    for (const auto& c : cases) {
      ItemRecord item = SampleItem();
      c.spoil(item);
      const std::string file = Written(BuildPackageRow(item, version, "mall.host"), version);
      EXPECT_EQ(LastRowFields(file).size(), version == PackageLayout::Version4 ? 46u : 49u) << c.name << " " << static_cast<int>(version);
      EXPECT_EQ(std::count(file.begin(), file.end(), '"') % 2, 0) << c.name << " " << static_cast<int>(version);
    }
  }
}

}  // namespace
}  // namespace vendral::package
