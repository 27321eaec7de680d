/*
 * Picks where data, endpoints and keys come from: a given value first, then an environment
 * variable where one is read, then a default.
 */
#include "app/program_sources.h"

#include <cstdlib>
#include <filesystem>

#include "app/key_store.h"
#include "app/system_data_folder.h"
#include "text/utf8_path.h"

namespace vendral::app {

std::string ResolveDataFolder(const std::string& given) {
  if (!given.empty()) return given;
  if (const char* env = std::getenv("VENDRAL_DATA_DIR"); env && *env) return env;
  return SystemDataFolder();
}

EndpointsResult LoadProgramEndpoints(const std::string& given, const std::string& dataFolder) {
  std::string path = given;
  // The default file is used only when it exists; a given path is passed on even when missing, so
  // loading it reports the error.
  if (path.empty() && std::filesystem::exists(text::PathFromUtf8(dataFolder + "/endpoints.ini")))
    path = dataFolder + "/endpoints.ini";
  if (path.empty()) return {net::EndpointSettings{}, {}};
  auto loaded = net::LoadEndpointSettings(path);
  if (!loaded.settings) return {std::nullopt, loaded.error};
  return {*loaded.settings, {}};
}

std::string ResolveCredentialsSource(const std::string& given, const std::string& dataFolder) {
  if (!given.empty()) return given;
  if (const char* env = std::getenv("VENDRAL_CREDENTIALS"); env && *env) return env;
  return KeyFilePath(dataFolder);
}

std::vector<item::Credential> LoadCredentials(const std::string& source, const net::NetContext& context) {
  // Why the source gave no pairs is dropped here; callers see only an empty list.
  return LoadKeys(source, context).keys.pairs;
}

}  // namespace vendral::app
