/*
 * Converts between the settings page's controls and run::GenerationSettings, and hands each change
 * straight to LiveSettings. FieldsOf fills the controls from a settings value. SettingsOf lays the
 * controls over a base, so values that have no control keep the base's values. Load reads the
 * options file and shows it, and ShowLive shows the live page again. Save stores the page before
 * writing the file, then reports how the save ended through SaveOutcomeText.
 */
#include "desktop/settings_page.h"

#include <algorithm>
#include <iterator>

#include "app/options_file.h"
#include "item/seller_rules.h"
#include "text/gbk_codec.h"

namespace vendral::desktop {
namespace {

// The caption of each rule's control, as the refusal names it.
std::string RuleCaption(item::RuleField field) {
  switch (field) {
    case item::RuleField::PriceFactor:
      return "价格倍数";
    case item::RuleField::PriceAdd:
      return "价格加减";
    case item::RuleField::PriceRound:
      return "价格取整";
    case item::RuleField::TitleReplace:
      return "标题替换";
    case item::RuleField::TitleMaxBytes:
      return "标题最多字节";
    case item::RuleField::StockFixed:
      return "统一库存";
    case item::RuleField::TitleDropTerms:
      return "标题去掉极限词";
  }
  return {};
}

// The stored values of the rounding choices, in the order of the list.
constexpr const char* kRoundings[] = {"cent", "yuan", "nine"};

}  // namespace

SettingsPage::SettingsPage(app::LiveSettings& settings, DesktopView& view, std::string optionsPath)
    : settings_(settings), view_(view), optionsPath_(std::move(optionsPath)) {}

void SettingsPage::Load() {
  settings_.Load(optionsPath_);
  ShowLive();
}

void SettingsPage::ShowLive() {
  const run::GenerationSettings live = settings_.Get().page;
  view_.ShowSettings(FieldsOf(live));
  // What the page shows is the live page from now on, the choices it cannot show included.
  settings_.SetPage(SettingsOf(FieldsOf(live), live));
}

void SettingsPage::Changed(const SettingsFields& fields) {
  // The live page is the base, so values without a control keep what they were.
  settings_.SetPage(SettingsOf(fields, settings_.Get().page));
}

void SettingsPage::Save(const SettingsFields& fields) {
  // The page is stored first, so the file gets what the controls show rather than only the last
  // change.
  Changed(fields);
  const app::SaveResult outcome = settings_.Save(app::IniFileWriter(optionsPath_));
  view_.ShowMessage("提示", SaveOutcomeText(outcome, settings_.Get().page), {});
}

std::string SettingsPage::SaveOutcomeText(const app::SaveResult& result, const run::GenerationSettings& page) {
  // A save that stopped at a missing choice may also have failed to store what came before it:
  // the seller hears both.
  if (result.writeFailed && result.outcome != app::SaveOutcome::WriteFailed &&
      result.outcome != app::SaveOutcome::Saved)
    return SaveOutcomeText({result.outcome, false}, page) + "\n配置文件写入失败！";
  // Example: NoReplacementLink with writeFailed set gives "请填写待替换链接！" and then a second line
  // saying the write failed. Saved or WriteFailed ignore the flag, so Saved with writeFailed still
  // gives "已经保存！".
  switch (result.outcome) {
    case app::SaveOutcome::Saved:
      return "已经保存！";
    case app::SaveOutcome::NoPictureFailureChoice:
      return "请设置图片下载失败处理方式";
    case app::SaveOutcome::NoReplacementLink:
      return "请填写待替换链接！";
    case app::SaveOutcome::UnreadableRule:
      // The stored rules are read again to find the refused field. If none reads as unreadable,
      // the case breaks out to the write-failure text.
      if (const auto field = item::ReadSellerRules(page.rules).unreadable)
        return "“" + RuleCaption(*field) + "”填写有误，请修改！（配置没有保存）";
      break;
    case app::SaveOutcome::WriteFailed:
      break;
  }
  return "配置文件写入失败！";
}

SettingsFields SettingsPage::FieldsOf(const run::GenerationSettings& page) {
  SettingsFields fields;
  fields.downloadPictures = page.downloadDescriptionPictures;
  fields.taobaoSpaceOnly = page.taobaoSpaceOnly;
  fields.taobaoSpaceOnlyEnabled = page.taobaoSpaceOnlyEnabled;
  // The list's entries stand in the order of the stored values 1..3.
  fields.pictureFailure = page.pictureFailure ? static_cast<int>(*page.pictureFailure) - 1 : -1;
  // Leave gives 0 and Remove gives 1; any other handling gives 2, and an unset one gives -1.
  fields.linkHandling = !page.linkHandling                                    ? -1
                        : *page.linkHandling == package::LinkHandling::Leave  ? 0
                        : *page.linkHandling == package::LinkHandling::Remove ? 1
                                                                              : 2;
  fields.replacementLink = text::GbkToUtf8(page.replacementLink);
  fields.customSalesProperties = page.customSalesProperties;
  fields.removeSalesProperties = page.removeSalesProperties;
  fields.removeAliases = page.removeSalesPropertyAliases;
  fields.removePromotionTables = page.removePromotionTables;
  fields.priceFactor = text::GbkToUtf8(page.rules.priceFactor);
  fields.priceAdd = text::GbkToUtf8(page.rules.priceAdd);
  // An empty rounding is the default; one the list does not hold shows nothing chosen (saving names it).
  const auto rounding = std::find(std::begin(kRoundings), std::end(kRoundings),
                                  page.rules.priceRound.empty() ? std::string("cent") : page.rules.priceRound);
  // Example: "yuan" gives 1, and an empty text gives 0 as "cent". Any text outside the three gives
  // -1.
  fields.priceRound = rounding == std::end(kRoundings) ? -1 : static_cast<int>(rounding - std::begin(kRoundings));
  fields.titleReplace = text::GbkToUtf8(page.rules.titleReplace);
  fields.titlePrefix = text::GbkToUtf8(page.rules.titlePrefix);
  fields.titleSuffix = text::GbkToUtf8(page.rules.titleSuffix);
  fields.titleMaxBytes = text::GbkToUtf8(page.rules.titleMaxBytes);
  fields.stockFixed = text::GbkToUtf8(page.rules.stockFixed);
  // Only "1", after trimming blanks, ticks the box; any other text, including an unreadable one,
  // shows it unticked.
  fields.titleDropTerms = text::TrimBlanks(page.rules.titleDropTerms) == "1";
  // Version4 is entry 0 and Version5Native is entry 2; every other layout shows entry 1, which
  // SettingsOf reads back as Version5.
  fields.layout = page.layout == package::PackageLayout::Version4         ? 0
                  : page.layout == package::PackageLayout::Version5Native ? 2
                                                                          : 1;
  return fields;
}

run::GenerationSettings SettingsPage::SettingsOf(const SettingsFields& fields, run::GenerationSettings base) {
  // The base was taken by value, so the caller's copy stays untouched while this one is filled in.
  run::GenerationSettings& page = base;
  page.downloadDescriptionPictures = fields.downloadPictures;
  page.taobaoSpaceOnly = fields.taobaoSpaceOnly;
  page.taobaoSpaceOnlyEnabled = fields.taobaoSpaceOnlyEnabled;
  // Only entries 0..2 are kept, shifted back to the stored 1..3; -1 or any other index leaves the
  // choice unset.
  page.pictureFailure = fields.pictureFailure >= 0 && fields.pictureFailure <= 2
                            ? std::optional(static_cast<package::PictureFailureHandling>(fields.pictureFailure + 1))
                            : std::nullopt;
  page.linkHandling = fields.linkHandling == 0   ? std::optional(package::LinkHandling::Leave)
                      : fields.linkHandling == 1 ? std::optional(package::LinkHandling::Remove)
                      : fields.linkHandling == 2 ? std::optional(package::LinkHandling::Replace)
                                                 : std::nullopt;
  // The boxes hold UTF-8 and the settings hold GBK, so each text is converted here just as
  // FieldsOf converts it the other way.
  page.replacementLink = text::Utf8ToGbk(fields.replacementLink);
  page.customSalesProperties = fields.customSalesProperties;
  page.removeSalesProperties = fields.removeSalesProperties;
  page.removeSalesPropertyAliases = fields.removeAliases;
  page.removePromotionTables = fields.removePromotionTables;
  page.rules.priceFactor = text::Utf8ToGbk(fields.priceFactor);
  page.rules.priceAdd = text::Utf8ToGbk(fields.priceAdd);
  // Nothing chosen keeps the loaded text, which saving refuses.
  if (fields.priceRound >= 0 && fields.priceRound <= 2) page.rules.priceRound = kRoundings[fields.priceRound];
  page.rules.titleReplace = text::Utf8ToGbk(fields.titleReplace);
  page.rules.titlePrefix = text::Utf8ToGbk(fields.titlePrefix);
  page.rules.titleSuffix = text::Utf8ToGbk(fields.titleSuffix);
  page.rules.titleMaxBytes = text::Utf8ToGbk(fields.titleMaxBytes);
  page.rules.stockFixed = text::Utf8ToGbk(fields.stockFixed);
  // The loaded text stays while the box shows it (an unreadable one is then named on saving).
  if (fields.titleDropTerms != (text::TrimBlanks(page.rules.titleDropTerms) == "1"))
    page.rules.titleDropTerms = fields.titleDropTerms ? "1" : "0";
  // Any index other than 0 or 2 becomes Version5, which is the middle entry FieldsOf shows for it.
  page.layout = fields.layout == 0   ? package::PackageLayout::Version4
                : fields.layout == 2 ? package::PackageLayout::Version5Native
                                     : package::PackageLayout::Version5;
  return page;
}

}  // namespace vendral::desktop
