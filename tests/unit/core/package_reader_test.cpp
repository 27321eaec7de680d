#include "package/package_reader.h"

#include <gtest/gtest.h>

#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::package {
namespace {

using namespace text::literals;

std::string Version5Header() {
  return "version 1.00" + std::string(47, ',') + "\r\ntitle,price,num_id\r\n" + "宝贝名称,宝贝价格,数字ID\r\n"_gbk;
}

TEST(PackageReader, TellsTheLayoutFromTheFileStart) {
  const std::string native =
      "\xFF\xFE" + text::GbkToUtf16Le("version 1.00\ntitle\tnum_id\n" + "宝贝名称\t数字ID\n"_gbk + "\"a\"\t1\n");
  const struct {
    const char* name;
    std::string bytes;
    std::optional<PackageLayout> layout;
    size_t records;
  } cases[] = {
      {"4.x", "宝贝名称,宝贝价格,数字ID,宝贝链接 \r\n\"a\",1,2,\"x\"\r\n"_gbk, PackageLayout::Version4, 1},
      {"5.x", Version5Header() + "\"a\",1,2\r\n\"b\",3,4\r\n", PackageLayout::Version5, 2},
      {"native", native, PackageLayout::Version5Native, 1},
      {"header only", Version5Header(), PackageLayout::Version5, 0},
      {"an empty file", "", std::nullopt, 0},
      {"a list file", "name||1||2||http://x\r\n", std::nullopt, 0},
      {"5.x cut after its first line", "version 1.00,,\r\n", std::nullopt, 0},
      {"UTF-16 without the version line", "\xFF\xFE" + text::GbkToUtf16Le("title\tnum_id\n"), std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const auto table = ReadPackage(c.bytes);
    ASSERT_EQ(table.has_value(), c.layout.has_value()) << c.name;
    if (!table) continue;
    EXPECT_EQ(table->layout, *c.layout) << c.name;
    EXPECT_EQ(table->records.size(), c.records) << c.name;
    EXPECT_EQ(table->Column("num_id"), table->layout == PackageLayout::Version5Native ? 1u : 2u) << c.name;
  }
}

TEST(PackageReader, QuotedValuesAndBrokenQuoting) {
  const struct {
    const char* name;
    std::string row;
    std::vector<std::string> values;
    bool broken;
  } cases[] = {
      {"separators, line breaks and doubled quotes inside quotes",
       "\"a,b\r\nc \"\"d\"\"\",1,2\r\n",
       {"a,b\r\nc \"d\"", "1", "2"},
       false},
      {"empty quoted and unquoted values", "\"\",,\r\n", {"", "", ""}, false},
      {"last row without its line end", "x,1,2", {"x", "1", "2"}, false},
      {"quote never closed", "\"a,1,2\r\n", {"a,1,2\r\n"}, true},
      {"text after a closing quote", "\"a\"b,1,2\r\n", {"ab", "1", "2"}, true},
      {"quote inside an unquoted value", "a\"b,1,2\r\n", {"a\"b", "1", "2"}, true},
  };
  for (const auto& c : cases) {
    const auto table = ReadPackage(Version5Header() + c.row);
    ASSERT_TRUE(table) << c.name;
    ASSERT_EQ(table->records.size(), 1u) << c.name;
    EXPECT_EQ(table->records[0].values, c.values) << c.name;
    EXPECT_EQ(table->records[0].brokenQuoting, c.broken) << c.name;
  }
}

TEST(PackageReader, EmptyLinesAreSkipped) {
  const auto table = ReadPackage(Version5Header() + "a,1,2\r\n\r\nb,3,4\r\n\r\n");
  ASSERT_TRUE(table);
  ASSERT_EQ(table->records.size(), 2u);
  EXPECT_EQ(table->records[1].values[0], "b");
}

}  // namespace
}  // namespace vendral::package
