#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/local_time.h"

namespace vendral::net {

// One name/value pair of an open-platform request.
struct ApiParameter {
  std::string name;
  std::string value;
  bool operator==(const ApiParameter&) const = default;
};

// What a signed open-platform request is made of. Empty format and sign method mean "xml" and "md5".
struct SignedApiCall {
  std::string appKey;
  std::string appSecret;  // enters the signature only; never part of the address
  std::string session;
  std::string format;
  std::string signMethod;
  std::string methodName;
  std::vector<ApiParameter> parameters;  // the method's own parameters; copied, never changed
};

// 2013-03-05 09:05:07 for 5 March 2013, 9:05:07.
std::string ApiTimeStamp(const text::LocalDateTime& now);

// Orders the pairs by name in ascending byte order with the exchange sort the gateway's signature
// was always computed with (equal names keep the order that sort leaves them in).
void ExchangeSortByName(std::vector<ApiParameter>& pairs);

// MD5 of secret + every name and value in list order + secret, as 32 upper-case hex digits.
std::string ApiSignature(std::string_view secret, const std::vector<ApiParameter>& pairs);

// "http://" + gatewayHost + "/router/rest?" + the sorted pairs (empty names or values dropped) as
// name=value joined by "&", then "&sign=" + the signature. Names and values stand unencoded. Empty
// text when the key or the secret is empty.
std::string BuildSignedApiUrl(std::string_view gatewayHost, const SignedApiCall& call, const text::LocalClock& clock);

}  // namespace vendral::net
