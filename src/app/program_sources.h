#pragma once

#include <optional>
#include <string>
#include <vector>

#include "item/credential.h"
#include "net/endpoint_settings.h"
#include "net/net_context.h"

namespace vendral::app {

// Where the front ends find their data folder, endpoints and credentials; both take the same
// command-line options and environment.
struct ProgramSources {
  std::string dataDir;            // --data-dir
  std::string endpointsPath;      // --endpoints
  std::string credentialsSource;  // --credentials FILE|URL
};

// --data-dir, else $VENDRAL_DATA_DIR, else $XDG_DATA_HOME/vendral, else ~/.local/share/vendral.
std::string ResolveDataFolder(const std::string& given);

// The given endpoints file, else DATA/endpoints.ini when it exists, else the marketplace's hosts.
struct EndpointsResult {
  std::optional<net::EndpointSettings> settings;
  std::string error;  // why the file could not be read (UTF-8)
};
EndpointsResult LoadProgramEndpoints(const std::string& given, const std::string& dataFolder);

// --credentials, else $VENDRAL_CREDENTIALS, else DATA/credentials.txt.
std::string ResolveCredentialsSource(const std::string& given, const std::string& dataFolder);

// The credential list from a file or from the configuration service's address.
std::vector<item::Credential> LoadCredentials(const std::string& source, const net::NetContext& context);

}  // namespace vendral::app
