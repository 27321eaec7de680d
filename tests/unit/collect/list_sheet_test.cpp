/*
 * Writes an item list as an xlsx workbook and inspects the archive with the command-line unzip
 * tool. Shared strings must hold the header and every cell's text in order, and the sheet must
 * place three cells per row. Every cell must use the one style whose number format is text ("@").
 */
#include "collect/list_sheet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "support/scratch_folder.h"
#include "text/gbk_codec.h"

namespace vendral::collect {
namespace {

namespace fs = std::filesystem;

// One member of the workbook's zip archive, through the unzip tool.
std::string ZipMember(const fs::path& archive, const std::string& member) {
  // Only the archive path is quoted for the shell; the member name is passed as given. If unzip
  // fails or is missing, the result is an empty string, which the following expectations then
  // reject.
  const std::string command = "unzip -p '" + archive.string() + "' " + member;
  std::string content;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    // Reads until fread returns 0, appending only the bytes actually read each time.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) content.append(buffer, got);
    ::pclose(pipe);
  }
  return content;
}

std::vector<std::string> Matches(const std::string& textIn, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(textIn.begin(), textIn.end(), re); it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1].str());
  return found;
}

TEST(WriteListSheet, HeaderAndRowsAsTextCells) {
  testing::ScratchFolder scratch;
  const fs::path path = scratch.Path() / "temp.xlsx";
  const std::vector<ItemRow> rows = {
      {text::Utf8ToGbk("连衣裙 A&B"), "0012.50", "http://x/item.htm?id=1", "1"},
      {"plain", "", "http://x/item.htm?id=41000000002", "41000000002"},
  };
  ASSERT_EQ(WriteListSheet(path.string(), rows), "");
  ASSERT_EQ(WriteListSheet(path.string(), rows), "");  // replaces the previous sheet
  // Writing twice leaves exactly one file in the scratch folder, so replacing the sheet leaves no
  // temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 1);

  const std::string strings = ZipMember(path, "xl/sharedStrings.xml");
  EXPECT_EQ(Matches(strings, "<t[^>]*>([^<]*)</t>"),
            (std::vector<std::string>{"宝贝名称", "宝贝价格", "宝贝地址", "连衣裙 A&amp;B", "0012.50",
                                      "http://x/item.htm?id=1", "plain", "http://x/item.htm?id=41000000002"}));

  const std::string sheet = ZipMember(path, "xl/worksheets/sheet1.xml");
  EXPECT_EQ(Matches(sheet, "<c r=\"([A-Z]+[0-9]+)\""),
            (std::vector<std::string>{"A1", "B1", "C1", "A2", "B2", "C2", "A3", "B3", "C3"}));
  // Every cell, the empty price included, carries the one style whose number format is "@".
  EXPECT_EQ(Matches(sheet, "<c r=\"[A-Z]+[0-9]+\" (s=\"[0-9]+\")").size(), 9u);
  const std::vector<std::string> styles = Matches(sheet, "<c r=\"[A-Z]+[0-9]+\" s=\"([0-9]+)\"");
  ASSERT_FALSE(styles.empty());
  const std::string styleXml = ZipMember(path, "xl/styles.xml");
  const std::vector<std::string> formatIds = Matches(styleXml, "<numFmt numFmtId=\"([0-9]+)\" formatCode=\"@\"/>");
  ASSERT_EQ(formatIds.size(), 1u);
  const std::vector<std::string> cellXfs =
      Matches(styleXml, "<xf numFmtId=\"([0-9]+)\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId");
  // A cell's s attribute indexes the cellXfs entries in order, so the entry at that index must use
  // the "@" format's id.
  const size_t style = static_cast<size_t>(std::stoi(styles[0]));
  ASSERT_LT(style, cellXfs.size());
  EXPECT_EQ(cellXfs[style], formatIds[0]);
  for (const auto& s : styles) EXPECT_EQ(s, styles[0]);
}

TEST(WriteListSheet, UnwritablePathGivesAnError) {
  testing::ScratchFolder scratch;
  EXPECT_NE(WriteListSheet((scratch.Path() / "missing" / "temp.xlsx").string(), {}), "");
}

}  // namespace
}  // namespace vendral::collect
