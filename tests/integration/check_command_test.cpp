#include "cli/check_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "package/csv_layout.h"
#include "support/scratch_folder.h"
#include "text/gbk_codec.h"

namespace vendral::cli {
namespace {

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A package of one row whose title and description hold terms, its pictures beside it.
std::filesystem::path WritePackageWithTerms(const std::filesystem::path& folder) {
  package::ItemRecord item;
  item.itemId = "42";
  item.title = text::Utf8ToGbk("最佳纯棉T恤 爆款");
  item.price = "11.00";
  item.num = "7";
  item.skuProps = ";";
  item.description = text::Utf8ToGbk("<p>顶级面料</p><img src=\"http://img.example/第一.jpg\">");
  item.picture = "aaa:1:0:|;";
  const auto path = folder / "shop.csv";
  std::ofstream out(path, std::ios::binary);
  package::WritePackage(out, package::BuildPackageRow(item, package::PackageLayout::Version5, "h"),
                        package::PackageLayout::Version5);
  std::filesystem::create_directory(folder / "shop");
  WriteFile(folder / "shop" / "aaa.tbi", "picture");
  return path;
}

TEST(CheckCommand, WarnsOfBannedTermsFromTheDataFoldersListWithoutFailing) {
  testing::ScratchFolder scratch;
  const auto package = WritePackageWithTerms(scratch.Path());
  const auto data = scratch.Path() / "data";
  std::filesystem::create_directory(data);
  WriteFile(data / "banned_words.txt", "爆款\n-顶级\n");  // UTF-8: one term added, one taken out

  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunCheck({"--data-dir", data.string(), package.string()}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(),
            "row 1, item 42, warning: the title holds '最佳', an absolute term the advertising law forbids\n"
            "row 1, item 42, warning: the title holds '爆款', an absolute term the advertising law forbids\n"
            "package check: 1 row, 0 errors, 2 warnings\n");

  // Without the seller's file, the program's own list: 顶级 in the description's text counts.
  std::ostringstream out2;
  EXPECT_EQ(RunCheck({package.string(), "--data-dir", scratch.Path().string()}, out2, err), 0);
  EXPECT_NE(out2.str().find("the description holds '顶级'"), std::string::npos) << out2.str();
  EXPECT_EQ(out2.str().find("爆款"), std::string::npos);
}

TEST(CheckCommand, UsageErrors) {
  std::ostringstream out;
  std::ostringstream err;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"--data-dir"}, {"--data-dir", "x"}, {"a.csv", "b.csv"}, {"--strict", "a.csv"}}) {
    EXPECT_EQ(RunCheck(args, out, err), 2) << args.size();
  }
  // A folder given for the package is no file to read.
  testing::ScratchFolder scratch;
  EXPECT_EQ(RunCheck({scratch.Path().string()}, out, err), 2);
  EXPECT_NE(err.str().find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace vendral::cli
