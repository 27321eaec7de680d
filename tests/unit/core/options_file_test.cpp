#include "app/options_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "package/package_path.h"
#include "support/scratch_folder.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::app {
namespace {

using namespace text::literals;

SettingsPage Load(const std::string& ini, SettingsMirrors& mirrors) {
  std::istringstream in(ini);
  return LoadSettings(in, mirrors);
}

TEST(OptionsFile, FreshInstallDefaults) {
  SettingsMirrors mirrors;
  const SettingsPage page = Load("", mirrors);
  EXPECT_TRUE(page.downloadDescriptionPictures);
  EXPECT_FALSE(page.taobaoSpaceOnly);
  EXPECT_TRUE(page.taobaoSpaceOnlyEnabled);
  EXPECT_EQ(page.failureChoice, 3);
  EXPECT_EQ(page.hyperlinkChoice, 2);
  EXPECT_FALSE(page.removePromotionTables);
  EXPECT_FALSE(page.version4);
  EXPECT_EQ(mirrors.pictureDownloadMode, 1);
  EXPECT_EQ(mirrors.pictureFailureMode, 3);
  EXPECT_EQ(mirrors.packageVersion, 5);
}

TEST(OptionsFile, OddValues) {
  SettingsMirrors mirrors;
  const SettingsPage page =
      Load("[DL_PIC]\ndownload="_gbk + "假"_gbk + "\ntaobao_only=" + "真"_gbk +
               "\nfall=9\nqcl=x\nzly=0\nxsby=yes\nbmby=2\nqccx=\n[SAVE]\ntype=6\n",
           mirrors);
  EXPECT_FALSE(page.downloadDescriptionPictures);
  EXPECT_TRUE(page.taobaoSpaceOnly);
  EXPECT_FALSE(page.taobaoSpaceOnlyEnabled);
  EXPECT_FALSE(page.failureChoice.has_value());
  EXPECT_FALSE(page.hyperlinkChoice.has_value());
  EXPECT_TRUE(page.customSalesProperties);
  EXPECT_TRUE(page.removeSalesProperties);
  EXPECT_FALSE(page.removeSalesPropertyAliases);
  EXPECT_FALSE(page.removePromotionTables);
  EXPECT_EQ(mirrors.pictureDownloadMode, 0);
  EXPECT_EQ(mirrors.pictureFailureMode, 0);  // nothing chosen: unchanged
  EXPECT_EQ(mirrors.packageVersion, 5);
  EXPECT_EQ(Load("[SAVE]\ntype=4\n", mirrors).version4, true);
  // The strict choice is unchecked unless stored as "1"; files from before it load unchanged.
  EXPECT_FALSE(page.incompleteAsFailed);
  EXPECT_TRUE(Load("[DL_PIC]\nstrict=1\n", mirrors).incompleteAsFailed);
  EXPECT_FALSE(Load("[DL_PIC]\nstrict=2\n", mirrors).incompleteAsFailed);
}

TEST(OptionsFile, SaveOrderAndEarlyStops) {
  std::vector<std::string> written;
  auto recorder = [&](const std::string& section, const std::string& key, const std::string& value) {
    written.push_back(section + "/" + key + "=" + text::GbkToUtf8(value));
    return true;
  };
  SettingsMirrors mirrors;
  SettingsPage page;
  page.failureChoice.reset();
  SaveOutcome outcome = SaveSettings(page, mirrors, recorder);
  EXPECT_EQ(text::GbkToUtf8(outcome.message), "请设置图片下载失败处理方式");
  EXPECT_EQ(written, (std::vector<std::string>{"DL_PIC/download=真", "DL_PIC/taobao_only=假"}));

  written.clear();
  page.failureChoice = 2;
  page.hyperlinkChoice = 3;
  outcome = SaveSettings(page, mirrors, recorder);
  EXPECT_EQ(text::GbkToUtf8(outcome.message), "请填写待替换链接！");
  EXPECT_EQ(written.back(), "DL_PIC/qcl=3");
  EXPECT_EQ(mirrors.pictureFailureMode, 2);

  written.clear();
  page.replacementLink = "http://shop.example/$1";
  page.version4 = true;
  outcome = SaveSettings(page, mirrors, recorder);
  EXPECT_TRUE(outcome.saved);
  EXPECT_EQ(text::GbkToUtf8(outcome.message), "已经保存！");
  EXPECT_EQ(written, (std::vector<std::string>{"DL_PIC/download=真", "DL_PIC/taobao_only=假", "DL_PIC/fall=2",
                                               "DL_PIC/qcl=3", "DL_PIC/qcllr=http://shop.example/$1", "DL_PIC/zly=2",
                                               "DL_PIC/xsby=2", "DL_PIC/bmby=2", "DL_PIC/qccx=2",
                                               "DL_PIC/strict=2", "SAVE/type=4"}));
  EXPECT_EQ(mirrors.packageVersion, 4);
}

TEST(OptionsFile, FileWriterCreatesMissingFolderAndRoundTrips) {
  const vendral::testing::ScratchFolder scratch;
  const std::string path = (scratch.Path() / "options" / "options.ini").string();
  SettingsMirrors mirrors;
  SettingsPage page;
  page.removePromotionTables = true;
  EXPECT_TRUE(SaveSettings(page, mirrors, IniFileWriter(path)).saved);
  SettingsMirrors reloadedMirrors;
  EXPECT_TRUE(LoadSettingsFile(path, reloadedMirrors).removePromotionTables);
}

TEST(PackagePath, ChosenPathRules) {
  const struct {
    const char* chosen;
    const char* box;
    const char* folder;
    const char* base;
    bool message;
  } cases[] = {
      {"/data/shop.v2.csv", "/data/shop.v2.csv", "/data/", "shop.v2", false},
      {"/data/shop", "/data/shop.csv", "/data/", "shop", false},
      {"/my.folder/shop", "", "/my.folder/", "", true},
  };
  for (const auto& c : cases) {
    const package::PackagePath path = package::ChoosePackagePath(c.chosen);
    EXPECT_EQ(path.boxText, c.box) << c.chosen;
    EXPECT_EQ(path.outputFolder, c.folder) << c.chosen;
    EXPECT_EQ(path.packageBaseName, c.base) << c.chosen;
    EXPECT_EQ(!path.message.empty(), c.message) << c.chosen;
  }
  const package::PackagePath defaults = package::DefaultPackagePath("/home/u/Desktop", "1418000000");
  EXPECT_EQ(defaults.boxText, "/home/u/Desktop/Tavrin生成数据包/csv1418000000.csv");
  EXPECT_EQ(defaults.packageBaseName, "csv1418000000");
}

}  // namespace
}  // namespace vendral::app
