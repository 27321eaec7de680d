#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The open-platform side: the credential pairs the configuration service hands out, the gateway
// ("/router/rest") that checks signature, key and time stamp, and the proxy service ("/item_get")
// that checks "m". Written from the platform's rules, not from any client code.
namespace vendral::marketsim {

// Which way a client fetches item data with a pair: decided by the key's last two characters.
enum class CredentialMode { kGateway, kProxy, kPrefix };

struct Credential {
  std::string key;     // 8 characters; ends in "99" for the proxy, "88" for the prefix address
  std::string secret;  // 32 lowercase hex digits
  CredentialMode mode = CredentialMode::kGateway;
};

// One pair per mode in `modes`, made from `seed`.
std::vector<Credential> MakeCredentials(uint64_t seed, const std::vector<CredentialMode>& modes);

// The configuration service's answer and the credentials file's content: "KEY:SECRET" entries
// joined by ",".
std::string CredentialsText(const std::vector<Credential>& credentials);

// Parses "gateway,proxy,prefix" (one mode per entry); nullopt on an unknown word or an empty list.
std::optional<std::vector<CredentialMode>> ParseCredentialModes(std::string_view list);

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// Splits "a=1&b=2" into pairs, percent-decoding names and values ("+" stands for a blank).
QueryPairs ParseQuery(std::string_view query);

// The value of the first pair named `name`, or nullptr.
const std::string* FindParameter(const QueryPairs& parameters, std::string_view name);

// A decimal id of 1 to 18 digits and nothing else; nullopt otherwise.
std::optional<int64_t> ParseDecimalId(std::string_view text);

// The platform's md5 signature: MD5 over secret + every (name + value) pair sorted by name in byte
// order, pairs with an empty name or value and the "sign" pair left out, + secret; uppercase hex.
std::string TopSignature(const QueryPairs& parameters, std::string_view secret);

// Outcome of checking one gateway request.
struct GatewayVerdict {
  bool accepted = false;
  int64_t itemId = 0;  // num_iid when accepted
  int code = 0;        // platform error code when refused
  std::string message;
  std::string subCode;
  std::string subMessage;
};

// Checks a "taobao.item.get" request: app_key known, method, timestamp within `maxSkewSeconds` of
// `now` (no check when negative), sign_method md5 and the signature, num_iid present. Unknown
// items are the caller's to report.
GatewayVerdict CheckGatewayRequest(const QueryPairs& parameters, const std::vector<Credential>& credentials,
                                   std::time_t now, int maxSkewSeconds);

// The platform's error document for a refused request, XML or JSON by the request's format.
std::string GatewayErrorAnswer(const GatewayVerdict& verdict, bool json);

// Checks a proxy-service form ("_id=...&m=..."): m must be the MD5 text of the id followed by the
// secret of a proxy-mode pair. Returns the item id when accepted.
std::optional<int64_t> CheckProxyRequest(const QueryPairs& form, const std::vector<Credential>& credentials);

}  // namespace vendral::marketsim
