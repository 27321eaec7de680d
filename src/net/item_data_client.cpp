/*
 * Fetches one item's data by one of three routes picked from the key's last two characters. The
 * routes are a POST to the proxy service, a timed GET of the prefix address plus the id, or a
 * signed gateway request built by BuildSignedApiUrl and sent through GuardedFetch.
 */
#include "net/item_data_client.h"

#include "net/guarded_fetch.h"
#include "net/signed_api_url.h"
#include "net/timed_request.h"
#include "text/md5_text.h"

namespace vendral::net {

ItemDataMode ItemDataModeFor(const std::string& appKey) {
  // A key shorter than two characters is compared whole, so "9" or an empty key falls through to
  // the open platform.
  const std::string ending = appKey.size() >= 2 ? appKey.substr(appKey.size() - 2) : appKey;
  if (ending == "99") return ItemDataMode::kProxyService;
  if (ending == "88") return ItemDataMode::kPrefixAddress;
  return ItemDataMode::kOpenPlatform;
}

std::string FetchItemData(const NetContext& context, const EndpointSettings& endpoints, const std::string& itemId,
                          const std::string& appKey, const std::string& appSecret) {
  switch (ItemDataModeFor(appKey)) {
    case ItemDataMode::kProxyService: {
      GuardedFetchArguments arguments;
      arguments.method = "POST";
      // The proxy gets the id and the MD5 text of the id followed by the secret; the secret itself
      // is not posted.
      arguments.postData = "_id=" + itemId + "&m=" + text::Md5Text(itemId + appSecret);
      return GuardedFetch(context, "http://" + endpoints.proxyServiceHost + "/item_get", arguments);
    }
    case ItemDataMode::kPrefixAddress: {
      std::string address = endpoints.prefixAddress + itemId;
      return TimedRequest(context, address);
    }
    case ItemDataMode::kOpenPlatform:
      break;
  }
  SignedApiCall call;
  call.appKey = appKey;
  call.appSecret = appSecret;
  call.format = "xml";
  call.signMethod = "md5";
  call.methodName = "taobao.item.get";
  call.parameters = {{"fields", kItemGetFields}, {"num_iid", itemId}};
  const text::SystemLocalClock systemClock;
  const std::string address =
      BuildSignedApiUrl(endpoints.gatewayHost, call, context.clock ? *context.clock : systemClock);
  // An empty key or secret makes BuildSignedApiUrl return empty text, so nothing is sent and the
  // caller gets empty bytes.
  if (address.empty()) return {};
  return GuardedFetch(context, address);
}

}  // namespace vendral::net
