/*
 * Builds the gateway address of a signed open-platform call. The call's own parameters and the
 * fixed ones are sorted by name, empties are dropped, the rest are joined as the query, and the
 * request is signed by MD5 over that same sorted list.
 */
#include "net/signed_api_url.h"

#include <cstdio>
#include <utility>

#include "text/md5_text.h"

namespace vendral::net {

std::string ApiTimeStamp(const text::LocalDateTime& now) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  return stamp;
}

void ExchangeSortByName(std::vector<ApiParameter>& pairs) {
  // std::string compares as unsigned bytes, which is the byte order the signature needs.
  for (size_t i = 0; i < pairs.size(); ++i)
    for (size_t j = i + 1; j < pairs.size(); ++j)
      if (pairs[i].name > pairs[j].name) std::swap(pairs[i], pairs[j]);
}

std::string ApiSignature(std::string_view secret, const std::vector<ApiParameter>& pairs) {
  std::string signed_text(secret);
  for (const auto& pair : pairs) signed_text += pair.name + pair.value;
  signed_text += secret;
  // The 16 digest bytes become 32 hex digits.
  return text::HexText(std::string_view(reinterpret_cast<const char*>(text::Md5Digest(signed_text).data()), 16),
                       /*upperCase=*/true);
}

std::string BuildSignedApiUrl(std::string_view gatewayHost, const SignedApiCall& call, const text::LocalClock& clock) {
  // Without a key or a secret there is nothing to sign, so the caller gets empty text.
  if (call.appKey.empty() || call.appSecret.empty()) return {};
  std::vector<ApiParameter> pairs = call.parameters;
  pairs.push_back({"app_key", call.appKey});
  pairs.push_back({"format", call.format.empty() ? "xml" : call.format});
  pairs.push_back({"sign_method", call.signMethod.empty() ? "md5" : call.signMethod});
  pairs.push_back({"v", "2.0"});
  pairs.push_back({"method", call.methodName});
  pairs.push_back({"session", call.session});
  pairs.push_back({"timestamp", ApiTimeStamp(clock.Now())});
  ExchangeSortByName(pairs);
  // Because filtering comes after sorting, the signature covers only the pairs that reach the
  // query. An empty session, for instance, is neither sent nor signed.
  std::erase_if(pairs, [](const ApiParameter& pair) { return pair.name.empty() || pair.value.empty(); });

  std::string query;
  for (const auto& pair : pairs) {
    if (!query.empty()) query += '&';
    query += pair.name + "=" + pair.value;
  }
  return "http://" + std::string(gatewayHost) + "/router/rest?" + query +
         "&sign=" + ApiSignature(call.appSecret, pairs);
}

}  // namespace vendral::net
