/*
 * Tests how the settings page and its mirrors load from and save to the options text, and how they
 * survive a run journal's snapshot. LoadSettings reads the DL_PIC, SAVE and RULES sections into a
 * GenerationSettings page and updates the SettingsMirrors passed in, which keep what a run uses.
 * SaveSettings hands a whole OptionsEntries batch to a writer callback and reports where the save
 * stopped and whether the writer refused. SettingsText and ReadSettingsText carry page and mirrors
 * through a journal header. ChoosePackagePath and DefaultPackagePath split a package path into
 * folder and base name.
 */
#include "app/options_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "package/package_path.h"
#include "run/run_journal.h"
#include "support/scratch_folder.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::app {
namespace {

using namespace text::literals;

GenerationSettings Load(const std::string& ini, SettingsMirrors& mirrors) {
  // mirrors is updated in place, so it carries over between calls within one test.
  std::istringstream in(ini);
  return LoadSettings(in, mirrors);
}

TEST(OptionsFile, FreshInstallDefaults) {
  SettingsMirrors mirrors;
  const GenerationSettings page = Load("", mirrors);
  EXPECT_TRUE(page.downloadDescriptionPictures);
  EXPECT_FALSE(page.taobaoSpaceOnly);
  // taobaoSpaceOnlyEnabled follows downloadDescriptionPictures, so it is on while downloading is
  // on.
  EXPECT_TRUE(page.taobaoSpaceOnlyEnabled);
  EXPECT_EQ(page.pictureFailure, package::PictureFailureHandling::RetryThenDelete);
  EXPECT_EQ(page.linkHandling, package::LinkHandling::Remove);
  EXPECT_FALSE(page.removePromotionTables);
  EXPECT_EQ(page.layout, package::PackageLayout::Version5);
  // On an empty file the mirrors match the page's defaults.
  EXPECT_EQ(mirrors.pictureDownload, package::PictureDownload::All);
  EXPECT_EQ(mirrors.pictureFailure, package::PictureFailureHandling::RetryThenDelete);
  EXPECT_EQ(mirrors.layout, package::PackageLayout::Version5);
}

TEST(OptionsFile, OddValues) {
  SettingsMirrors mirrors;
  // Each key holds a value its field may not expect: download=假 reads as off, taobao_only=真 as on,
  // fall=9, qcl=x and type=7 name no choice, and the four flags after qcl take 0, yes, 2 and
  // empty.
  const GenerationSettings page = Load("[DL_PIC]\ndownload="_gbk + "假"_gbk + "\ntaobao_only=" + "真"_gbk +
                                           "\nfall=9\nqcl=x\nzly=0\nxsby=yes\nbmby=2\nqccx=\n[SAVE]\ntype=7\n",
                                       mirrors);
  EXPECT_FALSE(page.downloadDescriptionPictures);
  EXPECT_TRUE(page.taobaoSpaceOnly);
  EXPECT_FALSE(page.taobaoSpaceOnlyEnabled);
  // A value naming no choice leaves the page field empty rather than defaulted.
  EXPECT_FALSE(page.pictureFailure.has_value());
  EXPECT_FALSE(page.linkHandling.has_value());
  // Of the four flags, only the one given 2 and the empty one come back unchecked; 0 and yes both
  // read as checked.
  EXPECT_TRUE(page.customSalesProperties);
  EXPECT_TRUE(page.removeSalesProperties);
  EXPECT_FALSE(page.removeSalesPropertyAliases);
  EXPECT_FALSE(page.removePromotionTables);
  // Turning the picture download off reaches the mirror as well as the page.
  EXPECT_EQ(mirrors.pictureDownload, package::PictureDownload::None);
  EXPECT_EQ(mirrors.pictureFailure, package::PictureFailureHandling::Keep);  // nothing chosen: unchanged
  // type=7 is no known layout, so the mirror keeps Version5. Types 4 and 6 below select Version4
  // and Version5Native, and the mirror moves with them.
  EXPECT_EQ(mirrors.layout, package::PackageLayout::Version5);
  EXPECT_EQ(Load("[SAVE]\ntype=4\n", mirrors).layout, package::PackageLayout::Version4);
  EXPECT_EQ(Load("[SAVE]\ntype=6\n", mirrors).layout, package::PackageLayout::Version5Native);
  EXPECT_EQ(mirrors.layout, package::PackageLayout::Version5Native);
  // The strict choice is unchecked unless stored as "1"; files from before it load unchanged.
  EXPECT_FALSE(page.incompleteAsFailed);
  EXPECT_TRUE(Load("[DL_PIC]\nstrict=1\n", mirrors).incompleteAsFailed);
  EXPECT_FALSE(Load("[DL_PIC]\nstrict=2\n", mirrors).incompleteAsFailed);
}

TEST(OptionsFile, SaveOrderAndEarlyStops) {
  // Every save is one write of all its keys: one replacement of the file, never one per key.
  std::vector<std::string> written;
  // Counts writer calls; each call carries one save's keys, however many.
  int writes = 0;
  auto recorder = [&](const OptionsEntries& entries) {
    ++writes;
    for (const OptionsEntry& entry : entries)
      written.push_back(entry.section + "/" + entry.key + "=" + text::GbkToUtf8(entry.value));
    return true;
  };
  SettingsMirrors mirrors;
  GenerationSettings page;
  // With no picture failure choice, the save stops after the two download keys, and those two are
  // still handed to the writer.
  page.pictureFailure.reset();
  SaveOutcome outcome = SaveSettings(page, mirrors, recorder).outcome;
  EXPECT_EQ(outcome, SaveOutcome::NoPictureFailureChoice);
  EXPECT_EQ(written, (std::vector<std::string>{"DL_PIC/download=真", "DL_PIC/taobao_only=假"}));

  written.clear();
  page.pictureFailure = package::PictureFailureHandling::Delete;
  page.linkHandling = package::LinkHandling::Replace;
  outcome = SaveSettings(page, mirrors, recorder).outcome;
  // Replace without a replacement link stops the save after qcl.
  EXPECT_EQ(outcome, SaveOutcome::NoReplacementLink);
  EXPECT_EQ(written.back(), "DL_PIC/qcl=3");
  // The mirror already takes Delete, though the save stopped early.
  EXPECT_EQ(mirrors.pictureFailure, package::PictureFailureHandling::Delete);

  written.clear();
  page.replacementLink = "http://shop.example/$1";
  page.layout = package::PackageLayout::Version4;
  outcome = SaveSettings(page, mirrors, recorder).outcome;
  EXPECT_EQ(outcome, SaveOutcome::Saved);
  // A complete save writes every key in a fixed order: the DL_PIC keys, then SAVE/type, then the
  // RULES keys, which stay empty because no rule was typed.
  EXPECT_EQ(written, (std::vector<std::string>{"DL_PIC/download=真",
                                               "DL_PIC/taobao_only=假",
                                               "DL_PIC/fall=2",
                                               "DL_PIC/qcl=3",
                                               "DL_PIC/qcllr=http://shop.example/$1",
                                               "DL_PIC/zly=2",
                                               "DL_PIC/xsby=2",
                                               "DL_PIC/bmby=2",
                                               "DL_PIC/qccx=2",
                                               "DL_PIC/strict=2",
                                               "SAVE/type=4",
                                               "RULES/price_factor=",
                                               "RULES/price_add=",
                                               "RULES/price_round=",
                                               "RULES/title_replace=",
                                               "RULES/title_prefix=",
                                               "RULES/title_suffix=",
                                               "RULES/title_max_bytes=",
                                               "RULES/stock_fixed=",
                                               "RULES/title_drop_terms="}));
  EXPECT_EQ(mirrors.layout, package::PackageLayout::Version4);
  // Three saves give three writer calls: each of the two that stopped early also wrote once.
  EXPECT_EQ(writes, 3);

  // The file cannot take the keys: the save says it failed, and the mirrors follow the page as the
  // controls do.
  written.clear();
  // Records the keys as the recorder does, then reports the write as refused.
  auto failing = [&](const OptionsEntries& entries) {
    recorder(entries);
    return false;
  };
  page.layout = package::PackageLayout::Version5Native;
  EXPECT_EQ(SaveSettings(page, mirrors, failing).outcome, SaveOutcome::WriteFailed);
  // The refused batch was still complete, up to the last RULES key.
  EXPECT_EQ(written.back(), "RULES/title_drop_terms=");
  EXPECT_EQ(mirrors.layout, package::PackageLayout::Version5Native);

  // A save that stops at the missing link and whose earlier keys the file refused reports both.
  page.replacementLink.clear();
  const SaveResult stoppedAndFailed = SaveSettings(page, mirrors, failing);
  EXPECT_EQ(stoppedAndFailed.outcome, SaveOutcome::NoReplacementLink);
  EXPECT_TRUE(stoppedAndFailed.writeFailed);
  // writeFailed reflects only this call's writer, so with the recorder it is false again.
  EXPECT_FALSE(SaveSettings(page, mirrors, recorder).writeFailed);
}

// The seller's rules: GBK like the rest, applied from the mirror once loaded or saved readable; a
// rule that cannot be read saves nothing at all.
TEST(OptionsFile, SellerRules) {
  SettingsMirrors mirrors;
  // price_factor=1.15 and price_round=nine both read, so the mirror reprices. title_replace holds
  // two pairs separated by ||, which become two replacements.
  GenerationSettings page = Load("[RULES]\nprice_factor=1.15\nprice_round=nine\ntitle_prefix="_gbk + "【包邮】"_gbk +
                                     "\ntitle_replace=" + "夏季=||2015=2024"_gbk + "\nstock_fixed=5\n",
                                 mirrors);
  EXPECT_EQ(page.rules.titlePrefix, "【包邮】"_gbk);
  EXPECT_EQ(page.rules.titleReplace, "夏季=||2015=2024"_gbk);
  EXPECT_TRUE(mirrors.rules.RepricesItems());
  EXPECT_EQ(mirrors.rules.priceRound, item::PriceRounding::Nine);
  EXPECT_EQ(mirrors.rules.titleReplacements.size(), 2u);
  EXPECT_EQ(mirrors.rules.stockFixed, 5);

  // Unreadable in the file: shown on the page, not applied.
  page = Load("[RULES]\nprice_factor=abc\n", mirrors);
  // The page keeps the raw text abc so it can be shown, while the mirror holds no repricing rule.
  EXPECT_EQ(page.rules.priceFactor, "abc");
  EXPECT_FALSE(mirrors.rules.RepricesItems());

  std::vector<std::string> written;
  auto recorder = [&](const OptionsEntries& entries) {
    for (const OptionsEntry& entry : entries) written.push_back(entry.section + "/" + entry.key + "=" + entry.value);
    return true;
  };
  page.layout = package::PackageLayout::Version5Native;
  // An unreadable rule stops the save before any key reaches the writer. The layout mirror keeps
  // its loaded Version5, though the page now says Version5Native.
  EXPECT_EQ(SaveSettings(page, mirrors, recorder).outcome, SaveOutcome::UnreadableRule);
  EXPECT_TRUE(written.empty());
  EXPECT_EQ(mirrors.layout, package::PackageLayout::Version5);

  page.rules.priceFactor = "0.9";
  // Once the factor reads, the same page saves fully. Type 6 stands for Version5Native, and the
  // mirror takes both the layout and the rules.
  EXPECT_EQ(SaveSettings(page, mirrors, recorder).outcome, SaveOutcome::Saved);
  EXPECT_NE(std::find(written.begin(), written.end(), "SAVE/type=6"), written.end());
  EXPECT_NE(std::find(written.begin(), written.end(), "RULES/price_factor=0.9"), written.end());
  EXPECT_EQ(mirrors.layout, package::PackageLayout::Version5Native);
  EXPECT_TRUE(mirrors.rules.RepricesItems());

  // A run's snapshot carries the rules even where a save would stop before them.
  page.pictureFailure.reset();
  // With no picture failure choice a save would stop at once, yet the snapshot text still carries
  // the rules, and reading it rebuilds them.
  const run::SettingsSnapshot resumed = ReadSettingsText(SettingsText({page, mirrors}));
  EXPECT_TRUE(resumed.mirrors.rules.RepricesItems());
  EXPECT_EQ(resumed.mirrors.rulesText.priceFactor, "0.9");
}

// What a resumed run is made of: every setting of the page and every mirror comes back from the
// journal's snapshot exactly, also the ones a save would stop before or refuse, and while the page
// holds edits that were never saved (the run reads the mirrors, not the page, for those).
TEST(OptionsFile, RunSnapshotRoundTripsEverySetting) {
  GenerationSettings page;
  page.downloadDescriptionPictures = false;
  page.taobaoSpaceOnly = true;
  page.taobaoSpaceOnlyEnabled = false;
  page.customSalesProperties = page.removeSalesProperties = page.removeSalesPropertyAliases = true;
  page.removePromotionTables = page.incompleteAsFailed = true;
  page.layout = package::PackageLayout::Version4;
  // The page's rules text includes an unreadable factor, abc. The mirrors hold a different,
  // readable set, so the round trip must keep the two apart.
  page.rules = {"abc", "-3", "nine", "旧=新||A=B"_gbk, "【包邮】"_gbk, " 正品"_gbk, "58", "7", "1"};
  SettingsMirrors mirrors;
  mirrors.pictureDownload = package::PictureDownload::PictureSpaceOnly;
  mirrors.pictureFailure = package::PictureFailureHandling::Delete;
  mirrors.layout = package::PackageLayout::Version5Native;
  // The mirrors' rules use yuan rounding, so the restored mirror must reprice with Yuan rounding
  // whatever the page holds.
  mirrors.rulesText = {"1.5", "2", "yuan", "", "", "", "", "", "1"};
  mirrors.rules = item::ReadSellerRules(mirrors.rulesText).rules;

  const struct {
    const char* what;
    std::optional<package::PictureFailureHandling> failure;
    std::optional<package::LinkHandling> links;
    const char* link;
  } cases[] = {
      {"every choice made", package::PictureFailureHandling::Keep, package::LinkHandling::Leave, "http://x/"},
      {"no failure handling chosen (a save stops at once)", std::nullopt, package::LinkHandling::Remove, ""},
      {"replace without an address (a save stops before the rest)", package::PictureFailureHandling::RetryThenDelete,
       package::LinkHandling::Replace, ""},
      {"no link handling chosen", package::PictureFailureHandling::Delete, std::nullopt, "http://y/"},
  };
  // Each case varies the three fields a save would stop on, encodes a journal start holding the
  // snapshot, decodes it and reads the snapshot back.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    page.pictureFailure = c.failure;
    page.linkHandling = c.links;
    page.replacementLink = c.link;
    run::JournalHeader header;
    header.settingsSnapshot = SettingsText({page, mirrors});
    const auto journal = run::DecodeJournal(run::EncodeJournalStart(header));
    ASSERT_TRUE(journal);
    const run::SettingsSnapshot back = ReadSettingsText(journal->header.settingsSnapshot);
    GenerationSettings expected = page;
    expected.taobaoSpaceOnlyEnabled = page.downloadDescriptionPictures;  // derived on every load
    EXPECT_EQ(back.page, expected);
    EXPECT_EQ(back.mirrors.pictureDownload, mirrors.pictureDownload);
    EXPECT_EQ(back.mirrors.pictureFailure, mirrors.pictureFailure);
    EXPECT_EQ(back.mirrors.layout, mirrors.layout);
    EXPECT_EQ(back.mirrors.rulesText, mirrors.rulesText);
    EXPECT_TRUE(back.mirrors.rules.RepricesItems());
    EXPECT_EQ(back.mirrors.rules.priceRound, item::PriceRounding::Yuan);
  }

  // A journal written before the mirrors were kept resumes with them derived from its page.
  const run::SettingsSnapshot old =
      ReadSettingsText("[DL_PIC]\nfall=2\nstrict=1\n[SAVE]\ntype=4\n[RULES]\nprice_add=3\n");
  EXPECT_TRUE(old.page.incompleteAsFailed);
  // fall=2 gives Delete and type=4 gives Version4 on the mirrors, the same values a save writes
  // for them.
  EXPECT_EQ(old.mirrors.pictureFailure, package::PictureFailureHandling::Delete);
  EXPECT_EQ(old.mirrors.layout, package::PackageLayout::Version4);
  EXPECT_EQ(old.mirrors.rulesText.priceAdd, "3");
}

TEST(OptionsFile, FileWriterCreatesMissingFolderAndRoundTrips) {
  const vendral::testing::ScratchFolder scratch;
  // The options folder does not exist yet; the writer has to create it.
  const std::string path = (scratch.Path() / "options" / "options.ini").string();
  SettingsMirrors mirrors;
  GenerationSettings page;
  page.removePromotionTables = true;
  // Blanks at a value's ends survive the file (written in quotes), as a seller's suffix needs them.
  page.rules.titlePrefix = "【包邮】 "_gbk;
  page.rules.titleSuffix = " 正品"_gbk;
  EXPECT_EQ(SaveSettings(page, mirrors, IniFileWriter(path)).outcome, SaveOutcome::Saved);
  SettingsMirrors reloadedMirrors;
  // Fresh mirrors are used, so nothing carries over from the save.
  const GenerationSettings reloaded = LoadSettingsFile(path, reloadedMirrors);
  EXPECT_TRUE(reloaded.removePromotionTables);
  EXPECT_EQ(reloaded.rules, page.rules);
  // The mirror's suffix keeps its leading blank, as the page's does.
  EXPECT_EQ(reloadedMirrors.rules.titleSuffix, " 正品"_gbk);
}

TEST(PackagePath, ChosenPathRules) {
  // A chosen name ending in .csv keeps its whole stem as base; any other name gets .csv added to
  // the box text. A name that is only .csv leaves no base and is refused.
  const struct {
    const char* chosen;
    const char* box;
    const char* folder;
    const char* base;
    bool refused;
  } cases[] = {
      {"/data/shop.v2.csv", "/data/shop.v2.csv", "/data/", "shop.v2", false},
      {"/data/shop", "/data/shop.csv", "/data/", "shop", false},
      // Only the file name decides: a folder's dot is no extension.
      {"/my.folder/shop", "/my.folder/shop.csv", "/my.folder/", "shop", false},
      {"/data/.csv", "", "", "", true},
  };
  for (const auto& c : cases) {
    const std::optional<package::PackagePath> path = package::ChoosePackagePath(c.chosen);
    ASSERT_EQ(!path, c.refused) << c.chosen;
    // A refused path has nothing more to check.
    if (!path) continue;
    EXPECT_EQ(path->boxText, c.box) << c.chosen;
    EXPECT_EQ(path->outputFolder, c.folder) << c.chosen;
    EXPECT_EQ(path->packageBaseName, c.base) << c.chosen;
  }
  // The default package goes into a fixed folder under the given desktop path, named csv followed
  // by the second argument.
  const package::PackagePath defaults = package::DefaultPackagePath("/home/u/Desktop", "1418000000");
  EXPECT_EQ(defaults.boxText, "/home/u/Desktop/Vendral生成数据包/csv1418000000.csv");
  EXPECT_EQ(defaults.packageBaseName, "csv1418000000");
}

}  // namespace
}  // namespace vendral::app
