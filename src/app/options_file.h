#pragma once

#include <functional>
#include <istream>
#include <string>

#include "package/package_settings.h"

namespace vendral::app {

using package::SettingsMirrors;
using package::SettingsPage;

// Reads the options INI text (GBK values) into the page, with the defaults of a fresh install for
// missing keys; then derives the mirrors (unchanged failure mode when nothing is chosen).
SettingsPage LoadSettings(std::istream& ini, SettingsMirrors& mirrors);

// Where SaveSettings writes: one key at a time, each write reaching the file at once. Returns false
// when the value could not be stored.
using OptionsWriter = std::function<bool(const std::string& section, const std::string& key, const std::string& value)>;

// What SaveSettings ended with: the message to show (GBK) and whether it was a complete save.
struct SaveOutcome {
  bool saved = false;
  std::string message;
};

// Writes the page key by key in the fixed order, updating the mirrors as it goes. Stops early with
// "请设置图片下载失败处理方式" or "请填写待替换链接！"; a failed write ends with an error message
// rather than "已经保存！".
SaveOutcome SaveSettings(const SettingsPage& page, SettingsMirrors& mirrors, const OptionsWriter& write);

// An OptionsWriter over an INI file: each call reads the file, sets the key and replaces the file
// atomically, creating the folder when it is missing.
OptionsWriter IniFileWriter(const std::string& path);

// Loads the page from a file path; a missing file gives the defaults.
SettingsPage LoadSettingsFile(const std::string& path, SettingsMirrors& mirrors);

}  // namespace vendral::app
