#pragma once

#include <istream>
#include <optional>
#include <string>

namespace vendral::net {

// Hosts and addresses of the marketplace's endpoints; read once at start, read-only afterwards.
// A host may carry ":port".
struct EndpointSettings {
  std::string itemPageHost = "item.taobao.com";
  std::string mallItemPageHost = "detail.tmall.com";
  std::string securityCheckHost = "sec.taobao.com";
  std::string loginPageAddress = "https://login.taobao.com/";
  std::string mobileDetailHost = "hws.m.taobao.com";
  std::string toolsHost = "open.taobao.com";
  std::string stockHost = "detailskip.taobao.com";
  std::string gatewayHost = "gw.api.taobao.com";
  std::string proxyServiceHost;  // outside item-data proxy: no public default
  std::string prefixAddress;     // outside item-data address prefix: no public default
  // Extra trusted certificate (PEM) for HTTPS, e.g. the simulator's self-signed one. Empty: system store only.
  std::string caFile;
};

// Result of reading an endpoints file: the settings, or why the file could not be used.
struct EndpointSettingsResult {
  std::optional<EndpointSettings> settings;
  std::string error;
};

// Reads "[endpoints]" (the ten keys) and "[tls] caFile" from INI text; missing keys keep their
// defaults, unknown keys are ignored. A relative caFile is taken relative to `baseFolder`.
EndpointSettingsResult ParseEndpointSettings(std::istream& ini, const std::string& baseFolder = {});

// Reads the file at `path`; an unreadable file is an error, not the defaults.
EndpointSettingsResult LoadEndpointSettings(const std::string& path);

}  // namespace vendral::net
