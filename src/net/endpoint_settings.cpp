/*
 * Reads the endpoint hosts from INI text with SimpleIni and copies each key it finds over the
 * defaults of EndpointSettings. It also resolves the "[tls] caFile" path against a base folder.
 * LoadEndpointSettings opens the file and passes its own folder as that base.
 */
#include "net/endpoint_settings.h"
#include "text/utf8_path.h"

#define SI_NO_CONVERSION  // values stay GBK bytes, exactly as stored
#include <SimpleIni.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vendral::net {
namespace {

void ReadKey(const CSimpleIniA& ini, const char* key, std::string& target) {
  // A missing key leaves the default in place, but a key with an empty value overwrites it with
  // empty text.
  if (const char* value = ini.GetValue("endpoints", key, nullptr)) target = value;
}

}  // namespace

EndpointSettingsResult ParseEndpointSettings(std::istream& input, const std::string& baseFolder) {
  const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  CSimpleIniA ini(/*isUtf8=*/false, /*multiKey=*/false, /*multiLine=*/false);
  // A negative SimpleIni result means the text could not be read, and no settings are returned.
  if (ini.LoadData(text.data(), text.size()) < 0) return {std::nullopt, "endpoints file is not valid INI text"};

  EndpointSettings settings;
  ReadKey(ini, "itemPageHost", settings.itemPageHost);
  ReadKey(ini, "mallItemPageHost", settings.mallItemPageHost);
  ReadKey(ini, "securityCheckHost", settings.securityCheckHost);
  ReadKey(ini, "loginPageAddress", settings.loginPageAddress);
  ReadKey(ini, "mobileDetailHost", settings.mobileDetailHost);
  ReadKey(ini, "toolsHost", settings.toolsHost);
  ReadKey(ini, "stockHost", settings.stockHost);
  ReadKey(ini, "gatewayHost", settings.gatewayHost);
  ReadKey(ini, "proxyServiceHost", settings.proxyServiceHost);
  ReadKey(ini, "prefixAddress", settings.prefixAddress);
  // An empty caFile counts as unset.
  if (const char* caFile = ini.GetValue("tls", "caFile", nullptr); caFile && *caFile) {
    std::filesystem::path path = text::PathFromUtf8(caFile);
    // With no base folder, a relative path stays as written.
    if (path.is_relative() && !baseFolder.empty()) path = text::PathFromUtf8(baseFolder) / path;
    settings.caFile = text::Utf8FromPath(path);
  }
  return {settings, {}};
}

EndpointSettingsResult LoadEndpointSettings(const std::string& path) {
  std::ifstream file(text::PathFromUtf8(path), std::ios::binary);
  if (!file) return {std::nullopt, "cannot read endpoints file " + path};
  // The file's own folder becomes the base, so a relative caFile is found next to the INI file.
  return ParseEndpointSettings(file, text::Utf8FromPath(text::PathFromUtf8(path).parent_path()));
}

}  // namespace vendral::net
