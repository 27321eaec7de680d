#include "package/net_item_fetcher.h"

#include "net/com_request.h"
#include "net/guarded_fetch.h"
#include "net/item_data_client.h"
#include "net/timed_request.h"

namespace vendral::package {
namespace {

class NetItemFetcher final : public ItemFetcher {
 public:
  NetItemFetcher(net::NetContext context, const net::EndpointSettings& endpoints)
      : context_(std::move(context)), endpoints_(endpoints) {}

  void FollowCancel(std::shared_ptr<net::CancelToken> cancel) override { context_.cancel = std::move(cancel); }
  std::string FetchItemData(const std::string& itemId, const std::string& appKey,
                            const std::string& appSecret) override {
    return net::FetchItemData(context_, endpoints_, itemId, appKey, appSecret);
  }
  std::string Get(const std::string& address) override { return net::GuardedFetch(context_, address); }
  std::string GetWithHeaders(const std::string& address, const std::string& headerLines) override {
    std::string addressCopy = address;
    net::TimedRequestArguments arguments;
    arguments.headers = headerLines;
    return net::TimedRequest(context_, addressCopy, arguments);
  }
  std::string GetThroughRequestObject(const std::string& address) override {
    return net::ComRequest(context_, address);
  }

 private:
  net::NetContext context_;
  const net::EndpointSettings& endpoints_;
};

}  // namespace

std::unique_ptr<ItemFetcher> MakeNetItemFetcher(net::NetContext context, const net::EndpointSettings& endpoints) {
  return std::make_unique<NetItemFetcher>(std::move(context), endpoints);
}

}  // namespace vendral::package
