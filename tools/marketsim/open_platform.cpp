/*
 * Implements the open-platform side of the simulator: credentials derived from a seed, a
 * query-string parser, the gateway's request checks with their md5 signature, the gateway's error
 * bodies in JSON or XML, and the proxy form check. ParseQuery turns a query into ordered pairs,
 * which CheckGatewayRequest and CheckProxyRequest search with FindParameter, so the first
 * occurrence of a repeated name wins. The gateway checks in a fixed order (key, method, timestamp,
 * version, signature, item id) and returns the first refusal, which GatewayErrorAnswer renders.
 */
#include "marketsim/open_platform.h"

#include <algorithm>
#include <cstdio>

#include "marketsim/comma_list.h"
#include "marketsim/sim_random.h"
#include "text/md5_text.h"

namespace vendral::marketsim {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "+" becomes a space. A "%" not followed by two hex digits stays literal, e.g. "a%2" decodes to
// "a%2" and "a%41" to "aA".
std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out.push_back(' ');
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// "2013-03-05 09:05:07" as local time; nullopt when the text has another form.
std::optional<std::time_t> ParseTimestamp(const std::string& text) {
  std::tm tm{};
  char tail = 0;
  // The trailing %c only matches when text follows the seconds; sscanf then returns 7, so any
  // trailing text is rejected. tm_isdst -1 lets mktime decide daylight saving from the local zone.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                  &tm.tm_min, &tm.tm_sec, &tail) != 6)
    return std::nullopt;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  tm.tm_isdst = -1;
  const std::time_t time = std::mktime(&tm);
  if (time == static_cast<std::time_t>(-1)) return std::nullopt;
  return time;
}

// A refused verdict; accepted keeps its default, and the sub fields are empty unless given.
GatewayVerdict Refuse(int code, std::string message, std::string subCode = {}, std::string subMessage = {}) {
  GatewayVerdict verdict;
  verdict.code = code;
  verdict.message = std::move(message);
  verdict.subCode = std::move(subCode);
  verdict.subMessage = std::move(subMessage);
  return verdict;
}

std::string XmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::vector<Credential> MakeCredentials(uint64_t seed, const std::vector<CredentialMode>& modes) {
  // The seed is mixed with a constant so this stream differs from others drawn from the same seed.
  // Each credential gets a 32-digit hex secret.
  SimRandom random(seed ^ 0xC4EDE27141ULL);
  std::vector<Credential> credentials;
  int serial = 0;
  for (CredentialMode mode : modes) {
    ++serial;
    // The middle digits differ for every serial below 80, so keys never repeat.
    std::string key = "2318" + std::to_string(10 + (serial * 13) % 80);
    switch (mode) {
      case CredentialMode::kProxy:
        key += "99";
        break;
      case CredentialMode::kPrefix:
        key += "88";
        break;
      // Gateway endings run from 10 to 79. For example serial 1 gives middle 10 + 13 = 23 and key
      // "23182311", while serial 3 as proxy gives 10 + 39 = 49 and key "23184999".
      case CredentialMode::kGateway: {
        // Any ending but "99" and "88"; the serial keeps keys distinct.
        const int ending = 10 + serial % 70;
        key += std::to_string(ending);
        break;
      }
    }
    credentials.push_back({key, random.Hex(32), mode});
  }
  return credentials;
}

// "KEY:SECRET" entries joined by commas; an empty list gives an empty string.
std::string CredentialsText(const std::vector<Credential>& credentials) {
  std::string text;
  for (const auto& credential : credentials) {
    if (!text.empty()) text += ",";
    text += credential.key + ":" + credential.secret;
  }
  return text;
}

// Any unknown word rejects the whole list, and so does a list that yields no words.
std::optional<std::vector<CredentialMode>> ParseCredentialModes(std::string_view list) {
  std::vector<CredentialMode> modes;
  for (const std::string_view word : SplitCommaList(list)) {
    if (word == "gateway")
      modes.push_back(CredentialMode::kGateway);
    else if (word == "proxy")
      modes.push_back(CredentialMode::kProxy);
    else if (word == "prefix")
      modes.push_back(CredentialMode::kPrefix);
    else
      return std::nullopt;
  }
  if (modes.empty()) return std::nullopt;
  return modes;
}

// Pairs keep query order and duplicates. Empty segments such as "a=1&&b=2" are skipped, and a name
// without "=" gets an empty value.
QueryPairs ParseQuery(std::string_view query) {
  QueryPairs pairs;
  size_t start = 0;
  while (start < query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    const std::string_view pair = query.substr(start, end - start);
    if (!pair.empty()) {
      const size_t equals = pair.find('=');
      if (equals == std::string_view::npos)
        pairs.emplace_back(PercentDecode(pair), std::string());
      else
        pairs.emplace_back(PercentDecode(pair.substr(0, equals)), PercentDecode(pair.substr(equals + 1)));
    }
    start = end + 1;
  }
  return pairs;
}

const std::string* FindParameter(const QueryPairs& parameters, std::string_view name) {
  for (const auto& [key, value] : parameters)
    if (key == name) return &value;
  return nullptr;
}

std::optional<int64_t> ParseDecimalId(std::string_view text) {
  // At most 18 digits, so value * 10 + 9 stays below the int64 limit of about 9.22e18. Leading
  // zeros are accepted.
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Drops "sign" and every pair with an empty name or value, then sorts by name bytewise (unsigned),
// keeping duplicates in query order. It hashes secret, name1value1..., secret. With secret "s" and
// parameters b=2, a=1 the hashed text is "sa1b2s". Lowercase hex letters of the digest are then
// uppercased.
std::string TopSignature(const QueryPairs& parameters, std::string_view secret) {
  QueryPairs sorted;
  for (const auto& pair : parameters)
    if (pair.first != "sign" && !pair.first.empty() && !pair.second.empty()) sorted.push_back(pair);
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return std::lexicographical_compare(
        a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
  });
  std::string text(secret);
  for (const auto& [name, value] : sorted) text += name + value;
  text += secret;
  std::string digest = text::Md5Text(text);
  for (char& c : digest) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 32 : c);
  return digest;
}

GatewayVerdict CheckGatewayRequest(const QueryPairs& parameters, const std::vector<Credential>& credentials,
                                   std::time_t now, int maxSkewSeconds) {
  const std::string* key = FindParameter(parameters, "app_key");
  if (!key || key->empty()) return Refuse(28, "Missing App Key");
  const Credential* credential = nullptr;
  // No break: if two credentials shared a key, the last one would be used.
  for (const auto& candidate : credentials)
    if (candidate.key == *key) credential = &candidate;
  if (!credential) return Refuse(29, "Invalid App Key");

  const std::string* method = FindParameter(parameters, "method");
  if (!method || method->empty()) return Refuse(21, "Missing Method");
  if (*method != "taobao.item.get") return Refuse(22, "Invalid Method");

  const std::string* timestamp = FindParameter(parameters, "timestamp");
  if (!timestamp || timestamp->empty()) return Refuse(30, "Missing Timestamp");
  const auto when = ParseTimestamp(*timestamp);
  if (!when) return Refuse(31, "Invalid Timestamp", "isv.invalid-parameter:timestamp", "invalid format");
  // A negative limit turns the check off. Otherwise the skew counts in both directions: with 600,
  // a timestamp 601 s older or 601 s newer than now is refused.
  if (maxSkewSeconds >= 0) {
    const double skew = std::difftime(now, *when);
    if (skew > maxSkewSeconds || -skew > maxSkewSeconds)
      return Refuse(31, "Invalid Timestamp", "isv.invalid-parameter:timestamp",
                    "timestamp differs from server time by more than " + std::to_string(maxSkewSeconds) + " s");
  }

  const std::string* version = FindParameter(parameters, "v");
  if (!version || version->empty()) return Refuse(32, "Missing Version");
  if (*version != "2.0") return Refuse(34, "Unsupported Version");

  const std::string* signMethod = FindParameter(parameters, "sign_method");
  // An absent or empty sign_method counts as md5; any other value is refused before the signature
  // is compared.
  if (signMethod && !signMethod->empty() && *signMethod != "md5")
    return Refuse(25, "Invalid Signature", "isv.invalid-parameter:sign_method", "only md5 is supported");
  const std::string* sign = FindParameter(parameters, "sign");
  if (!sign || sign->empty()) return Refuse(25, "Invalid Signature", "isv.missing-parameter:sign");
  if (*sign != TopSignature(parameters, credential->secret)) return Refuse(25, "Invalid Signature");

  const std::string* numIid = FindParameter(parameters, "num_iid");
  if (!numIid || numIid->empty()) return Refuse(40, "Missing Required Arguments:num_iid");
  const auto id = ParseDecimalId(*numIid);
  if (!id) return Refuse(41, "Invalid Arguments:num_iid");
  GatewayVerdict verdict;
  verdict.accepted = true;
  verdict.itemId = *id;
  return verdict;
}

std::string GatewayErrorAnswer(const GatewayVerdict& verdict, bool json) {
  // The request id depends only on the code and the sub-message length, so the same refusal always
  // carries the same id.
  SimRandom random(static_cast<uint64_t>(verdict.code) * 7919 + verdict.subMessage.size());
  const std::string requestId = random.Hex(13);
  if (json) {
    std::string text =
        "{\"error_response\":{\"code\":" + std::to_string(verdict.code) + ",\"msg\":\"" + verdict.message + "\"";
    if (!verdict.subCode.empty()) text += ",\"sub_code\":\"" + verdict.subCode + "\"";
    if (!verdict.subMessage.empty()) text += ",\"sub_msg\":\"" + verdict.subMessage + "\"";
    return text + ",\"request_id\":\"" + requestId + "\"}}";
  }
  // The XML body escapes message and sub fields; the JSON branch above inserts them as they are.
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><error_response><code>" +
                     std::to_string(verdict.code) + "</code><msg>" + XmlEscape(verdict.message) + "</msg>";
  if (!verdict.subCode.empty()) text += "<sub_code>" + XmlEscape(verdict.subCode) + "</sub_code>";
  if (!verdict.subMessage.empty()) text += "<sub_msg>" + XmlEscape(verdict.subMessage) + "</sub_msg>";
  return text + "<request_id>" + requestId + "</request_id></error_response>";
}

// The proxy form needs "_id" and "m", and "m" must equal the md5 of the "_id" text as sent,
// followed by the secret of some proxy-mode credential. Only proxy credentials are tried, and the
// parsed id is returned on the first match.
std::optional<int64_t> CheckProxyRequest(const QueryPairs& form, const std::vector<Credential>& credentials) {
  const std::string* id = FindParameter(form, "_id");
  const std::string* m = FindParameter(form, "m");
  if (!id || !m) return std::nullopt;
  const auto itemId = ParseDecimalId(*id);
  if (!itemId) return std::nullopt;
  for (const auto& credential : credentials)
    if (credential.mode == CredentialMode::kProxy && text::Md5Text(*id + credential.secret) == *m) return itemId;
  return std::nullopt;
}

}  // namespace vendral::marketsim
