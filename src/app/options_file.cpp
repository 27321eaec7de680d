#include "app/options_file.h"

#define SI_NO_CONVERSION  // values stay GBK bytes, exactly as stored
#include <SimpleIni.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include <unistd.h>

#include "text/atomic_file.h"
#include "text/gbk_literal.h"

namespace vendral::app {
namespace {

using namespace text::literals;

const std::string& True() { return "真"_gbk; }
const std::string& False() { return "假"_gbk; }

bool CheckedUnlessTwo(const std::string& value) { return !value.empty() && value != "2"; }

// A choice of three stored as "1".."3": a missing value gives the default, any other value leaves
// the control with nothing chosen.
std::optional<int> ReadChoice(const std::string& value, int missingDefault) {
  if (value.empty()) return missingDefault;
  if (value == "1" || value == "2" || value == "3") return value[0] - '0';
  return std::nullopt;
}

void DeriveMirrors(const SettingsPage& page, SettingsMirrors& mirrors, bool updateFailure) {
  mirrors.pictureDownloadMode = !page.downloadDescriptionPictures ? 0 : page.taobaoSpaceOnly ? 2 : 1;
  if (updateFailure && page.failureChoice) mirrors.pictureFailureMode = *page.failureChoice;
  mirrors.packageVersion = page.version4 ? 4 : 5;
}

}  // namespace

SettingsPage LoadSettings(std::istream& input, SettingsMirrors& mirrors) {
  const std::string textIn((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  CSimpleIniA ini(false, false, false);
  ini.LoadData(textIn.data(), textIn.size());
  auto read = [&](const char* section, const char* key, const std::string& fallback) {
    const char* value = ini.GetValue(section, key, nullptr);
    return value ? std::string(value) : fallback;
  };

  SettingsPage page;
  page.downloadDescriptionPictures = read("DL_PIC", "download", True()) == True();
  page.taobaoSpaceOnly = read("DL_PIC", "taobao_only", "") == True();
  page.failureChoice = ReadChoice(read("DL_PIC", "fall", ""), 3);
  page.hyperlinkChoice = ReadChoice(read("DL_PIC", "qcl", ""), 2);
  page.replacementLink = read("DL_PIC", "qcllr", "");
  page.customSalesProperties = CheckedUnlessTwo(read("DL_PIC", "zly", ""));
  page.removeSalesProperties = CheckedUnlessTwo(read("DL_PIC", "xsby", ""));
  page.removeSalesPropertyAliases = CheckedUnlessTwo(read("DL_PIC", "bmby", ""));
  page.removePromotionTables = CheckedUnlessTwo(read("DL_PIC", "qccx", ""));
  page.version4 = read("SAVE", "type", "") == "4";
  page.incompleteAsFailed = read("DL_PIC", "strict", "") == "1";
  page.taobaoSpaceOnlyEnabled = page.downloadDescriptionPictures;
  DeriveMirrors(page, mirrors, true);
  return page;
}

SaveOutcome SaveSettings(const SettingsPage& page, SettingsMirrors& mirrors, const OptionsWriter& write) {
  bool allWritten = true;
  auto put = [&](const char* section, const char* key, const std::string& value) {
    allWritten = write(section, key, value) && allWritten;
  };
  put("DL_PIC", "download", page.downloadDescriptionPictures ? True() : False());
  put("DL_PIC", "taobao_only", page.taobaoSpaceOnly ? True() : False());
  mirrors.pictureDownloadMode = !page.downloadDescriptionPictures ? 0 : page.taobaoSpaceOnly ? 2 : 1;

  if (!page.failureChoice) return {false, "请设置图片下载失败处理方式"_gbk};
  put("DL_PIC", "fall", std::to_string(*page.failureChoice));
  mirrors.pictureFailureMode = *page.failureChoice;

  if (page.hyperlinkChoice == 1) {
    put("DL_PIC", "qcl", "1");
  } else if (page.hyperlinkChoice == 2) {
    put("DL_PIC", "qcl", "2");
  } else {
    put("DL_PIC", "qcl", "3");
    if (page.replacementLink.empty()) return {false, "请填写待替换链接！"_gbk};
    put("DL_PIC", "qcllr", page.replacementLink);
  }
  put("DL_PIC", "zly", page.customSalesProperties ? "1" : "2");
  put("DL_PIC", "xsby", page.removeSalesProperties ? "1" : "2");
  put("DL_PIC", "bmby", page.removeSalesPropertyAliases ? "1" : "2");
  put("DL_PIC", "qccx", page.removePromotionTables ? "1" : "2");
  put("DL_PIC", "strict", page.incompleteAsFailed ? "1" : "2");
  put("SAVE", "type", page.version4 ? "4" : "5");
  mirrors.packageVersion = page.version4 ? 4 : 5;
  if (!allWritten) return {false, "配置文件写入失败！"_gbk};
  return {true, "已经保存！"_gbk};
}

OptionsWriter IniFileWriter(const std::string& path) {
  return [path](const std::string& section, const std::string& key, const std::string& value) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
    CSimpleIniA ini(false, false, false);
    std::ifstream in(target, std::ios::binary);
    if (in) {
      const std::string current((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ini.LoadData(current.data(), current.size());
    }
    ini.SetValue(section.c_str(), key.c_str(), value.c_str());
    std::string output;
    if (ini.Save(output) < 0) return false;
    return text::ReplaceFileAtomically(target.string(), output).empty();
  };
}

SettingsPage LoadSettingsFile(const std::string& path, SettingsMirrors& mirrors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::istringstream empty;
    return LoadSettings(empty, mirrors);
  }
  return LoadSettings(in, mirrors);
}

}  // namespace vendral::app
