/*
 * Checks how package rows are built and written in the Version4, Version5 and Version5Native
 * layouts, and how ReadPackage reads the native form back. A sample item goes through
 * BuildPackageRow, and then WritePackage or WritePackagePieces adds the layout's header. The comma
 * layouts are checked by splitting the last line with Fields and comparing chosen columns, field
 * counts and the balance of quotes. The native form is UTF-16LE with tabs, so its tests decode
 * through Utf16LeToGbk or ReadPackage first. One test also checks that a stored export, read and
 * written back, gives the same bytes.
 */
#include "package/csv_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "package/package_reader.h"
#include "support/file_bytes.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::package {
namespace {

using namespace text::literals;

// Splits a CSV line at commas outside quotes.
std::vector<std::string> Fields(const std::string& line) {
  // Starts with one empty field, so a line without commas yields one field. Quotes stay in the
  // field text and only flip the quoted state; a doubled quote flips it twice and leaves it
  // unchanged. Example: "a,b",c splits into "a,b" and c.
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

// The description already holds its quotes doubled, the way a row carries them, so the tests can
// see that they are not doubled a second time.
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
  // Searching back from size-3 skips the CR LF that ends the file and finds the one before the
  // last line; +2 steps past it. Dropping the last two characters then strips the row's own CR LF.
  // The file needs at least one line before the data row.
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
  // rfind with position 0 matches only at the start, so this asserts that the file begins with the
  // version line.
  ASSERT_EQ(file.rfind(version, 0), 0u);
  const auto fields = LastRowFields(file);
  ASSERT_EQ(fields.size(), 49u);
  EXPECT_EQ(fields[0], "\"" + "连衣裙"_gbk + "\"");
  EXPECT_EQ(fields[3], "1");
  EXPECT_EQ(fields[6], "1");  // item_type unquoted in 5.x
  EXPECT_EQ(fields[20], "\"<p class=\"\"x\"\">a,b</p>\"");
  // Even the lone ";" of skuProps is quoted in this layout.
  EXPECT_EQ(fields[30], "\";\"");
  EXPECT_EQ(fields[34], "\"1627207:28320:red\"");
  // The item id is written unquoted at field 36, while food parameters at 43 are also unquoted.
  EXPECT_EQ(fields[36], "42");
  EXPECT_EQ(fields[43], "contact:1;");
  EXPECT_EQ(fields[48], "\"sub\"");
}

// Version4 has 46 fields, and its header's last column is the item link.
TEST(CsvLayout, Version4RowHas46FieldsAndLink) {
  const std::string row = BuildPackageRow(SampleItem(), PackageLayout::Version4, "detail.tmall.com");
  const std::string file = Written(row, PackageLayout::Version4);
  const std::string header = text::GbkToUtf8(file.substr(0, file.find("\r\n") + 2));
  EXPECT_TRUE(header.ends_with(",宝贝链接 \r\n"));
  EXPECT_EQ(Fields(header).size(), 46u);
  const auto fields = LastRowFields(file);
  ASSERT_EQ(fields.size(), 46u);
  // Field 3 is 0 here but 1 in Version5, and item_type is quoted here but not in Version5.
  EXPECT_EQ(fields[3], "0");
  EXPECT_EQ(fields[6], "\"1\"");
  // Version4 adds a trailing ';' to propAlias.
  EXPECT_EQ(fields[41], "\"1627207:28320:red;\"");
  EXPECT_EQ(fields[43], "\"42\"");
  EXPECT_EQ(fields[44], "42");
  // The link is built from the host argument and the item id, and ends in '&'.
  EXPECT_EQ(fields[45], "\"http://detail.tmall.com/item.htm?id=42&\"");
}

// The subtitle buy "one" must come out as "buy ""one""", while the description, whose quotes are
// already doubled, is left as it is.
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
  // The |*| placeholder becomes a quote when written; an empty rows string writes the header
  // alone.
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
      {"quote and comma in unquoted fields",
       [](ItemRecord& item) {
         item.price = "1,\"0";
         item.cid = "5\r\n0";
       }},
      {"placeholder text in a title", [](ItemRecord& item) { item.title = "a|*|b"; }},
      {"overlapping placeholder text",
       [](ItemRecord& item) {
         item.cid = "|*|*|*|";
         item.subtitle = "||*|*|";
       }},
      {"lone quote in the description", [](ItemRecord& item) { item.description = "<p class=\"x>\"\"y"; }},
      {"comma in food parameters", [](ItemRecord& item) { item.foodParams = "mix:a,b;"; }},
  };
  for (const PackageLayout version : {PackageLayout::Version4, PackageLayout::Version5}) {
    for (const auto& c : cases) {
      ItemRecord item = SampleItem();
      c.spoil(item);
      const std::string file = Written(BuildPackageRow(item, version, "mall.host"), version);
      EXPECT_EQ(LastRowFields(file).size(), version == PackageLayout::Version4 ? 46u : 49u)
          << c.name << " " << static_cast<int>(version);
      // An even number of quotes in the whole file means no quote is left open to swallow the
      // columns after it.
      EXPECT_EQ(std::count(file.begin(), file.end(), '"') % 2, 0) << c.name << " " << static_cast<int>(version);
    }
  }
  for (const auto& c : cases) {
    ItemRecord item = SampleItem();
    c.spoil(item);
    // The native layout is checked by reading it back: one record of 67 values with no broken
    // quoting.
    const auto table = ReadPackage(
        Written(BuildPackageRow(item, PackageLayout::Version5Native, "mall.host"), PackageLayout::Version5Native));
    ASSERT_TRUE(table) << c.name;
    ASSERT_EQ(table->records.size(), 1u) << c.name;
    EXPECT_EQ(table->records[0].values.size(), 67u) << c.name;
    EXPECT_FALSE(table->records[0].brokenQuoting) << c.name;
  }
}

// A real export of 淘宝助理 5.x (UTF-16LE, tabs, LF, descriptions with raw line breaks and tabs),
// from the public repository bingyiyu1/taobaoCategory (parse/tb.csv).
std::string NativeSample() {
  return vendral::testing::ReadBytes(VENDRAL_TEST_DATA_DIR "/tbzl5-export-utf16-tsv.csv");
}

TEST(CsvLayout, NativeHeaderIsTheExportsOwn) {
  const std::string sample = NativeSample();
  ASSERT_FALSE(sample.empty());
  // The byte-order mark and the three header lines, up to the third LF (UTF-16: "\n\0").
  size_t end = 0;
  // In UTF-16LE a line feed is the byte pair "\n\0" at an even offset. A match at an odd offset
  // straddles two characters, so the search goes on until end is even.
  for (int line = 0; line < 3; ++line) {
    do end = sample.find(std::string("\n\0", 2), end) + 2;
    while (end % 2 != 0);
  }
  // With no rows, the header written for the native layout must equal the export's byte-order mark
  // and first three lines byte for byte.
  EXPECT_EQ(Written("", PackageLayout::Version5Native), sample.substr(0, end));
}

TEST(CsvLayout, NativeSampleReadAndWrittenBackIsTheSameBytes) {
  const std::string sample = NativeSample();
  const auto table = ReadPackage(sample);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->layout, PackageLayout::Version5Native);
  ASSERT_EQ(table->records.size(), 4u);
  std::string rows;
  for (const auto& record : table->records) {
    EXPECT_EQ(record.values.size(), 67u);
    EXPECT_FALSE(record.brokenQuoting);
    rows += NativeRecordRow(record.values);
  }
  // Read and written back unchanged means every quote, tab and line break of the export survives
  // the round trip.
  EXPECT_EQ(Written(rows, PackageLayout::Version5Native), sample);
}

// A package far larger than one piece, handed on row by row, is the package written whole: no
// character or placeholder is cut at a piece's edge, and a failed write stops the pieces.
TEST(CsvLayout, PackageInPiecesIsThePackageWrittenWhole) {
  ItemRecord item = SampleItem();
  // 400 copies make each row long enough to span many pieces, with GBK multibyte characters and
  // doubled quotes inside, so a cut at a piece's edge would show.
  for (int n = 0; n < 400; ++n) item.description += "<p>纯棉面料 \"\"透气\"\"\n舒适</p>"_gbk;
  std::vector<std::string> rows;
  for (int n = 0; n < 60; ++n) {
    item.itemId = std::to_string(1000 + n);
    rows.push_back(BuildPackageRow(item, PackageLayout::Version5Native, "h"));
  }
  const std::vector<std::string_view> views(rows.begin(), rows.end());
  std::string joined;
  for (const auto& row : rows) joined += row;
  for (const PackageLayout layout : {PackageLayout::Version5, PackageLayout::Version5Native}) {
    std::string inPieces;
    int pieces = 0;
    WritePackagePieces(views, layout, [&](std::string_view piece) {
      inPieces += piece;
      ++pieces;
      return true;
    });
    // More than five pieces proves the package was really split; joined, the pieces must equal the
    // package written at once.
    EXPECT_GT(pieces, 5);
    EXPECT_EQ(inPieces, PackageBytes(joined, layout));
  }
  const auto table = ReadPackage(PackageBytes(joined, PackageLayout::Version5Native));
  ASSERT_TRUE(table);
  ASSERT_EQ(table->records.size(), rows.size());
  // Gives the index of a key in the header, or keys.size() when the key is absent, so the .at
  // calls below throw instead of reading the wrong column.
  const auto column = [&](std::string_view key) {
    return static_cast<size_t>(std::find(table->keys.begin(), table->keys.end(), key) - table->keys.begin());
  };
  // Reading back undoes the doubled quotes, so each "" pair in the expected copy is cut to one
  // quote.
  std::string description = item.description;
  for (size_t at = description.find("\"\""); at != std::string::npos; at = description.find("\"\"", at + 1))
    description.erase(at, 1);
  // The last of the 60 rows has id 1000 + 59 = 1059.
  EXPECT_EQ(table->records.back().values.at(column("num_id")), "1059");
  EXPECT_EQ(table->records.back().values.at(column("description")), description);

  int calls = 0;
  // The callback refuses the first piece, so writing stops after one call.
  WritePackagePieces(views, PackageLayout::Version5Native, [&](std::string_view) {
    ++calls;
    return false;
  });
  EXPECT_EQ(calls, 1);
}

// The native form quotes by column, doubles quotes inside quoted values, and keeps tabs and line
// breaks inside them; an unquoted value can hold neither, nor a quote, but keeps its commas.
TEST(CsvLayout, NativeQuotingByColumn) {
  const struct {
    const char* name;
    void (*set)(ItemRecord&);
    const char* key;
    // raw is the field as it stands in the file, decoded to UTF-8; the check below looks for it
    // between tabs.
    std::string raw;       // as the field stands in the file (UTF-8 here)
    std::string readBack;  // the value read again
  } cases[] = {
      {"quote in a title", [](ItemRecord& item) { item.title = "a \"b\""; }, "title", "\"a \"\"b\"\"\"", "a \"b\""},
      {"tab and line break in a title", [](ItemRecord& item) { item.title = "a\tb\nc"; }, "title", "\"a\tb\nc\"",
       "a\tb\nc"},
      {"description keeps CR LF and its doubled quotes",
       [](ItemRecord& item) { item.description = "<p class=\"\"x\"\">\r\n1</p>"; }, "description",
       "\"<p class=\"\"x\"\">\r\n1</p>\"", "<p class=\"x\">\r\n1</p>"},
      {"empty text", [](ItemRecord& item) { item.subtitle.clear(); }, "subtitle", "\"\"", ""},
      {"number", [](ItemRecord& item) { item.price = "128.00"; }, "price", "128.00", "128.00"},
      {"tab, quote and line break leave a number", [](ItemRecord& item) { item.num = "1\t2\"3\n"; }, "num", "123",
       "123"},
      {"comma stays in an unquoted value", [](ItemRecord& item) { item.cid = "1,2"; }, "cid", "1,2", "1,2"},
      {"food parameters quoted", [](ItemRecord& item) { item.foodParams = "mix:a"; }, "foodparame", "\"mix:a\"",
       "mix:a"},
      {"constant quoted in the native form only", [](ItemRecord&) {}, "upload_fail_msg", "\"200\"", "200"},
  };
  for (const auto& c : cases) {
    ItemRecord item = SampleItem();
    c.set(item);
    const std::string file =
        Written(BuildPackageRow(item, PackageLayout::Version5Native, "h"), PackageLayout::Version5Native);
    // substr(2) drops the two-byte byte-order mark before the UTF-16LE text is converted.
    const std::string text = text::GbkToUtf8(text::Utf16LeToGbk(file.substr(2)));
    // No tab is looked for before the title, as it is the first column.
    EXPECT_NE(text.find((c.key == std::string("title") ? "" : "\t") + c.raw + "\t"), std::string::npos) << c.name;
    const auto table = ReadPackage(file);
    ASSERT_TRUE(table) << c.name;
    ASSERT_EQ(table->records.size(), 1u) << c.name;
    ASSERT_EQ(table->records[0].values.size(), 67u) << c.name;
    // The num case shows an unquoted value losing its tab, quote and line break: 1\t2"3\n reads
    // back as 123.
    EXPECT_EQ(text::GbkToUtf8(table->records[0].values[*table->Column(c.key)]), c.readBack) << c.name;
  }
}

// Every column the 5.x layout has carries the same value in the native one; the others hold what a
// copied item carries there.
TEST(CsvLayout, NativeRowHoldsTheVersion5ValuesAndItsOwnColumns) {
  ItemRecord item = SampleItem();
  item.skuProps = "10:5::1627207:28320;20509:28316;12:6::1627207:28341;20509:28316;;";
  item.inputPids = "20000,1627207,";
  item.inputValues = "Aurora/极光;型号;X9,半透明,"_gbk;
  const auto five = ReadPackage(Written(BuildPackageRow(item, PackageLayout::Version5, "h"), PackageLayout::Version5));
  const auto native =
      ReadPackage(Written(BuildPackageRow(item, PackageLayout::Version5Native, "h"), PackageLayout::Version5Native));
  ASSERT_TRUE(five && native);
  ASSERT_EQ(five->keys.size(), 49u);
  ASSERT_EQ(native->keys.size(), 67u);
  // Every Version5 key must hold the same value in the native row, found by key, not by position.
  for (size_t i = 0; i < five->keys.size(); ++i) {
    EXPECT_EQ(native->records[0].values.at(*native->Column(five->keys[i])), five->records[0].values[i])
        << five->keys[i];
  }
  auto nativeValue = [&](const char* key) {
    return text::GbkToUtf8(native->records[0].values.at(*native->Column(key)));
  };
  EXPECT_EQ(nativeValue("sku_barcode"), ";");  // two combinations: two empty slots
  // The second entry of inputPids, 1627207, pairs with the second typed value, 半透明, and takes the
  // 573570674 code.
  EXPECT_EQ(nativeValue("input_custom_cpv"), "1627207:573570674:半透明");
  // This is the percent-encoded form of {}.
  EXPECT_EQ(nativeValue("qualification"), "%7B%7D");
  for (const char* key : {"sell_promise", "newprepay", "sub_stock_type", "add_qualification"})
    EXPECT_EQ(nativeValue(key), "1") << key;
  EXPECT_EQ(nativeValue("global_stock_type"), "-1");
  EXPECT_EQ(nativeValue("buyareatype"), "0");
  for (const char* key : {"cpv_memo", "barcode", "global_stock_country", "taoschema_extend"})
    EXPECT_EQ(nativeValue(key), "") << key;
}

}  // namespace
}  // namespace vendral::package
