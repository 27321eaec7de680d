/*
 * Wraps each of the item worker's network calls in one retry loop. WithRetries clears the shared
 * RequestRecord's fault, runs the request, then reads back the fault the net layer left there to
 * decide whether to return, pause or try again. Until FollowRun is called, pauses are plain sleeps
 * that always run to the end. A request that exhausts its tries returns an empty string and raises
 * the count that callers compare before and after a call.
 */
#include "item/net_item_fetcher.h"

#include <random>
#include <thread>

#include "item/step_gate.h"
#include "net/com_request.h"
#include "net/guarded_fetch.h"
#include "net/item_data_client.h"
#include "net/request_fault.h"
#include "net/timed_request.h"

namespace vendral::item {
namespace {

class NetItemFetcher final : public ItemFetcher {
 public:
  NetItemFetcher(net::NetContext context, const net::EndpointSettings& endpoints, RetryPolicy policy)
      : context_(std::move(context)), endpoints_(endpoints), policy_(policy), random_(std::random_device{}()) {
    context_.lastRequest = record_;  // this worker's own record, whatever the context shared before
  }

  void FollowRun(StepGate& gate) override {
    gate_ = &gate;
    // The net calls made from now on carry the gate's cancel signal, so they can see the run's
    // stop.
    context_.cancel = gate.CancelSignal();
  }
  std::string FetchItemData(const std::string& itemId, const std::string& appKey,
                            const std::string& appSecret) override {
    return WithRetries([&] { return net::FetchItemData(context_, endpoints_, itemId, appKey, appSecret); });
  }
  std::string Get(const std::string& address) override {
    return WithRetries([&] { return net::GuardedFetch(context_, address); });
  }
  std::string GetWithHeaders(const std::string& address, const std::string& headerLines) override {
    return WithRetries([&] {
      std::string addressCopy = address;
      net::TimedRequestArguments arguments;
      arguments.headers = headerLines;
      return net::TimedRequest(context_, addressCopy, arguments);
    });
  }
  std::string GetThroughRequestObject(const std::string& address) override {
    return WithRetries([&] { return net::ComRequest(context_, address); });
  }
  int FailedRequests() const override { return failedRequests_; }

 private:
  template <typename Request>
  std::string WithRetries(Request request) {
    // With the default policy of 3 tries and 400 ms, the loop pauses about 400 ms before try 2 and
    // 800 ms before try 3, each stretched by up to 50%. A third transient fault breaks out with no
    // further pause.
    std::chrono::milliseconds pause = policy_.firstPause;
    for (int attempt = 1;; ++attempt) {
      // Cleared before each try so that a fault left by an earlier try or call is not taken for
      // this one's.
      record_->lastFault = net::RequestFault::kNone;
      std::string answer = request();
      const net::RequestFault fault = record_->lastFault;
      if (!net::IsTransient(fault)) return answer;
      if (attempt >= policy_.tries) break;
      if (!Rest(pause)) return {};  // stopped during the pause: the item is abandoned anyway
      pause *= 2;
    }
    // Still failing: the caller's field stays empty rather than holding an error page or half a body.
    ++failedRequests_;
    return {};
  }

  // The pause between tries, with jitter so five workers do not come back at the same moment.
  bool Rest(std::chrono::milliseconds pause) {
    std::uniform_real_distribution<double> share(0.0, policy_.jitter);
    const auto jittered = pause + std::chrono::milliseconds(static_cast<long long>(pause.count() * share(random_)));
    // Through the gate the rest can be cut short, and its false result abandons the request at
    // once.
    if (gate_) return gate_->Rest(jittered);
    std::this_thread::sleep_for(jittered);
    return true;
  }

  net::NetContext context_;
  // Held by reference, so the settings passed to MakeNetItemFetcher must outlive the fetcher.
  const net::EndpointSettings& endpoints_;
  RetryPolicy policy_;
  std::mt19937 random_;
  std::shared_ptr<net::RequestRecord> record_ = std::make_shared<net::RequestRecord>();
  StepGate* gate_ = nullptr;
  int failedRequests_ = 0;
};

}  // namespace

std::unique_ptr<ItemFetcher> MakeNetItemFetcher(net::NetContext context, const net::EndpointSettings& endpoints,
                                                RetryPolicy policy) {
  return std::make_unique<NetItemFetcher>(std::move(context), endpoints, policy);
}

}  // namespace vendral::item
