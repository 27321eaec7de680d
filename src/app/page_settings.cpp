/*
 * Reads the program's page addresses from the [pages] section of the endpoints INI, taking each
 * value byte for byte and trimming spaces and tabs at both ends.
 */
#include "app/page_settings.h"
#include "text/utf8_path.h"

#define SI_NO_CONVERSION  // addresses are taken byte for byte
#include <SimpleIni.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vendral::app {
namespace {

void ReadAddress(const CSimpleIniA& ini, const char* key, std::string& target) {
  const char* value = ini.GetValue("pages", key, nullptr);
  // A missing key leaves the target as it was, which in ParsePageSettings is the empty default.
  if (!value) return;
  std::string address = value;
  const auto first = address.find_first_not_of(" \t");
  const auto last = address.find_last_not_of(" \t");
  // A value of only blanks gives an empty address; otherwise " \tabc " becomes "abc".
  target = first == std::string::npos ? std::string() : address.substr(first, last - first + 1);
}

}  // namespace

PageSettings ParsePageSettings(std::istream& input) {
  const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  CSimpleIniA ini(/*isUtf8=*/false, /*multiKey=*/false, /*multiLine=*/false);
  PageSettings pages;
  // Text that cannot be loaded as INI gives every address empty.
  if (ini.LoadData(text.data(), text.size()) < 0) return pages;
  ReadAddress(ini, "helpPage", pages.helpPage);
  ReadAddress(ini, "sidePanelPage", pages.sidePanelPage);
  ReadAddress(ini, "failureHelpPage", pages.failureHelpPage);
  ReadAddress(ini, "uploadHelpPage", pages.uploadHelpPage);
  return pages;
}

PageSettings LoadProgramPages(const std::string& givenEndpoints, const std::string& dataFolder) {
  const std::string path = givenEndpoints.empty() ? dataFolder + "/endpoints.ini" : givenEndpoints;
  std::ifstream file(text::PathFromUtf8(path), std::ios::binary);
  // A file that cannot be opened, given or default, gives every address empty.
  if (!file) return {};
  return ParsePageSettings(file);
}

}  // namespace vendral::app
