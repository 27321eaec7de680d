#include "app/options_file.h"

#define SI_NO_CONVERSION  // values stay GBK bytes, exactly as stored
#include <SimpleIni.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <utility>

#include "text/atomic_file.h"
#include "text/gbk_literal.h"
#include "text/utf8_path.h"

namespace vendral::app {
namespace {

using namespace text::literals;

const std::string& True() {
  return "真"_gbk;
}
const std::string& False() {
  return "假"_gbk;
}

// The options file as the system's profile calls read it: a value in double quotes loses them, and
// a value that begins or ends with a blank is written in quotes, so that a title suffix " 正品"
// comes back with its blank (an INI reader trims values otherwise).
struct OptionsIni : CSimpleIniA {
  OptionsIni() : CSimpleIniA(false, false, false) { SetQuotes(true); }
};

bool CheckedUnlessTwo(const std::string& value) {
  return !value.empty() && value != "2";
}

// A choice of three stored as "1".."3": a missing value gives the default, any other value leaves
// the control with nothing chosen.
template <typename Choice>
std::optional<Choice> ReadChoice(const std::string& value, Choice missingDefault) {
  if (value.empty()) return missingDefault;
  if (value == "1" || value == "2" || value == "3") return static_cast<Choice>(value[0] - '0');
  return std::nullopt;
}

template <typename Choice>
std::string StoredChoice(Choice choice) {
  return std::to_string(static_cast<int>(choice));
}

package::PictureDownload PictureDownloadOf(const GenerationSettings& page) {
  if (!page.downloadDescriptionPictures) return package::PictureDownload::None;
  return page.taobaoSpaceOnly ? package::PictureDownload::PictureSpaceOnly : package::PictureDownload::All;
}

void DeriveMirrors(const GenerationSettings& page, SettingsMirrors& mirrors) {
  mirrors.pictureDownload = PictureDownloadOf(page);
  if (page.pictureFailure) mirrors.pictureFailure = *page.pictureFailure;
  mirrors.layout = page.layout;
  // Rules that cannot be read are not applied; the page shows their text, and saving names the field.
  const item::RulesReading rules = item::ReadSellerRules(page.rules);
  mirrors.rules = rules.rules;
  mirrors.rulesText = rules.unreadable ? item::SellerRulesText{} : page.rules;
}

package::PackageLayout LayoutOf(const std::string& stored) {
  if (stored == "4") return package::PackageLayout::Version4;
  if (stored == "6") return package::PackageLayout::Version5Native;
  return package::PackageLayout::Version5;
}

// The [RULES] keys and where the page keeps each.
constexpr std::pair<const char*, std::string item::SellerRulesText::*> kRuleKeys[] = {
    {"price_factor", &item::SellerRulesText::priceFactor},
    {"price_add", &item::SellerRulesText::priceAdd},
    {"price_round", &item::SellerRulesText::priceRound},
    {"title_replace", &item::SellerRulesText::titleReplace},
    {"title_prefix", &item::SellerRulesText::titlePrefix},
    {"title_suffix", &item::SellerRulesText::titleSuffix},
    {"title_max_bytes", &item::SellerRulesText::titleMaxBytes},
    {"stock_fixed", &item::SellerRulesText::stockFixed},
    {"title_drop_terms", &item::SellerRulesText::titleDropTerms},
};

}  // namespace

GenerationSettings LoadSettings(std::istream& input, SettingsMirrors& mirrors) {
  const std::string textIn((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  OptionsIni ini;
  ini.LoadData(textIn.data(), textIn.size());
  auto read = [&](const char* section, const char* key, const std::string& fallback) {
    const char* value = ini.GetValue(section, key, nullptr);
    return value ? std::string(value) : fallback;
  };

  GenerationSettings page;
  page.downloadDescriptionPictures = read("DL_PIC", "download", True()) == True();
  page.taobaoSpaceOnly = read("DL_PIC", "taobao_only", "") == True();
  page.pictureFailure = ReadChoice(read("DL_PIC", "fall", ""), package::PictureFailureHandling::RetryThenDelete);
  page.linkHandling = ReadChoice(read("DL_PIC", "qcl", ""), package::LinkHandling::Remove);
  page.replacementLink = read("DL_PIC", "qcllr", "");
  page.customSalesProperties = CheckedUnlessTwo(read("DL_PIC", "zly", ""));
  page.removeSalesProperties = CheckedUnlessTwo(read("DL_PIC", "xsby", ""));
  page.removeSalesPropertyAliases = CheckedUnlessTwo(read("DL_PIC", "bmby", ""));
  page.removePromotionTables = CheckedUnlessTwo(read("DL_PIC", "qccx", ""));
  page.layout = LayoutOf(read("SAVE", "type", ""));
  page.incompleteAsFailed = read("DL_PIC", "strict", "") == "1";
  page.taobaoSpaceOnlyEnabled = page.downloadDescriptionPictures;
  for (const auto& [key, field] : kRuleKeys) page.rules.*field = read("RULES", key, "");
  DeriveMirrors(page, mirrors);
  return page;
}

namespace {

// The keys a save writes, in the save order, and where it stops. A save stops where a missing
// choice is met (the keys before it are written); a snapshot holds every key, a choice with nothing
// chosen as "0", which reads back as nothing chosen.
struct SaveKeys {
  OptionsEntries entries;
  SaveOutcome stop = SaveOutcome::Saved;
};

SaveKeys KeysOf(const GenerationSettings& page, bool snapshot) {
  SaveKeys keys;
  auto put = [&](const char* section, const char* key, const std::string& value) {
    keys.entries.push_back({section, key, value});
  };
  put("DL_PIC", "download", page.downloadDescriptionPictures ? True() : False());
  put("DL_PIC", "taobao_only", page.taobaoSpaceOnly ? True() : False());

  if (page.pictureFailure) {
    put("DL_PIC", "fall", StoredChoice(*page.pictureFailure));
  } else if (snapshot) {
    put("DL_PIC", "fall", "0");
  } else {
    keys.stop = SaveOutcome::NoPictureFailureChoice;
    return keys;
  }

  if (snapshot && !page.linkHandling) {
    put("DL_PIC", "qcl", "0");
    put("DL_PIC", "qcllr", page.replacementLink);
  } else {
    // Nothing chosen saves as "replace", as the page's last button stands for it.
    const package::LinkHandling links = page.linkHandling.value_or(package::LinkHandling::Replace);
    put("DL_PIC", "qcl", StoredChoice(links));
    if (links == package::LinkHandling::Replace && page.replacementLink.empty() && !snapshot) {
      keys.stop = SaveOutcome::NoReplacementLink;
      return keys;
    }
    if (links == package::LinkHandling::Replace || snapshot) put("DL_PIC", "qcllr", page.replacementLink);
  }
  put("DL_PIC", "zly", page.customSalesProperties ? "1" : "2");
  put("DL_PIC", "xsby", page.removeSalesProperties ? "1" : "2");
  put("DL_PIC", "bmby", page.removeSalesPropertyAliases ? "1" : "2");
  put("DL_PIC", "qccx", page.removePromotionTables ? "1" : "2");
  put("DL_PIC", "strict", page.incompleteAsFailed ? "1" : "2");
  put("SAVE", "type", StoredChoice(page.layout));
  for (const auto& [key, field] : kRuleKeys) put("RULES", key, page.rules.*field);
  return keys;
}

// The mirrors after a save: each follows the page once the keys it is read from were written, as
// far as the save got. The picture keys come first, the failure handling unless the save stopped
// at it, the layout and the rules only in a save that went through.
void UpdateMirrors(const GenerationSettings& page, SaveOutcome stop, const item::RulesReading& rules,
                   SettingsMirrors& mirrors) {
  mirrors.pictureDownload = PictureDownloadOf(page);
  if (stop == SaveOutcome::NoPictureFailureChoice) return;
  mirrors.pictureFailure = *page.pictureFailure;
  if (stop != SaveOutcome::Saved) return;
  mirrors.layout = page.layout;
  mirrors.rules = rules.rules;
  mirrors.rulesText = page.rules;
}

// A run's snapshot keeps the mirrors beside the page, since a run reads both and they differ while
// the page has edits that were not saved.
constexpr const char* kRunSection = "RUN";
constexpr const char* kRunRulesSection = "RUN_RULES";

}  // namespace

SaveResult SaveSettings(const GenerationSettings& page, SettingsMirrors& mirrors, const OptionsWriter& write) {
  // Rules that cannot be read are refused before anything is written.
  const item::RulesReading rules = item::ReadSellerRules(page.rules);
  if (rules.unreadable) return {SaveOutcome::UnreadableRule, false};
  const SaveKeys keys = KeysOf(page, false);
  const bool stored = write(keys.entries);
  // The mirrors follow what the save meant to store, as the page's controls do, even when the
  // file could not take it.
  UpdateMirrors(page, keys.stop, rules, mirrors);
  if (keys.stop != SaveOutcome::Saved) return {keys.stop, !stored};
  return {stored ? SaveOutcome::Saved : SaveOutcome::WriteFailed, !stored};
}

std::string SettingsText(const run::SettingsSnapshot& settings) {
  OptionsIni ini;
  for (const OptionsEntry& entry : KeysOf(settings.page, true).entries)
    ini.SetValue(entry.section.c_str(), entry.key.c_str(), entry.value.c_str());
  const SettingsMirrors& mirrors = settings.mirrors;
  ini.SetValue(kRunSection, "pictures", std::to_string(static_cast<int>(mirrors.pictureDownload)).c_str());
  ini.SetValue(kRunSection, "fall", StoredChoice(mirrors.pictureFailure).c_str());
  ini.SetValue(kRunSection, "type", StoredChoice(mirrors.layout).c_str());
  for (const auto& [key, field] : kRuleKeys) ini.SetValue(kRunRulesSection, key, (mirrors.rulesText.*field).c_str());
  std::string text;
  ini.Save(text);
  return text;
}

run::SettingsSnapshot ReadSettingsText(const std::string& iniText) {
  run::SettingsSnapshot settings;
  std::istringstream in(iniText);
  settings.page = LoadSettings(in, settings.mirrors);
  OptionsIni ini;
  ini.LoadData(iniText.data(), iniText.size());
  // A snapshot written before the mirrors were kept: they follow the page, as that run's did.
  if (ini.GetSectionSize(kRunSection) <= 0) return settings;
  SettingsMirrors& mirrors = settings.mirrors;
  const int pictures = std::atoi(ini.GetValue(kRunSection, "pictures", "0"));
  mirrors.pictureDownload = pictures == 1   ? package::PictureDownload::All
                            : pictures == 2 ? package::PictureDownload::PictureSpaceOnly
                                            : package::PictureDownload::None;
  mirrors.pictureFailure = ReadChoice(ini.GetValue(kRunSection, "fall", ""), package::PictureFailureHandling::Keep)
                               .value_or(package::PictureFailureHandling::Keep);
  mirrors.layout = LayoutOf(ini.GetValue(kRunSection, "type", ""));
  item::SellerRulesText rulesText;
  for (const auto& [key, field] : kRuleKeys) rulesText.*field = ini.GetValue(kRunRulesSection, key, "");
  const item::RulesReading rules = item::ReadSellerRules(rulesText);
  mirrors.rules = rules.rules;
  mirrors.rulesText = rules.unreadable ? item::SellerRulesText{} : rulesText;
  return settings;
}

OptionsWriter IniFileWriter(const std::string& path) {
  return [path](const OptionsEntries& entries) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path target = text::PathFromUtf8(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
    OptionsIni ini;
    {
      // Closed before the replacement: Windows refuses to replace a file that is still open.
      std::ifstream in(target, std::ios::binary);
      if (in) {
        const std::string current((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ini.LoadData(current.data(), current.size());
      }
    }
    for (const OptionsEntry& entry : entries)
      ini.SetValue(entry.section.c_str(), entry.key.c_str(), entry.value.c_str());
    std::string output;
    if (ini.Save(output) < 0) return false;
    return text::ReplaceFileAtomically(path, output).empty();
  };
}

GenerationSettings LoadSettingsFile(const std::string& path, SettingsMirrors& mirrors) {
  std::ifstream in(text::PathFromUtf8(path), std::ios::binary);
  if (!in) {
    std::istringstream empty;
    return LoadSettings(empty, mirrors);
  }
  return LoadSettings(in, mirrors);
}

}  // namespace vendral::app
