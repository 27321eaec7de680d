#pragma once

#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "loopback_server/loopback_server.h"
#include "marketsim/answer_cache.h"
#include "marketsim/catalogue.h"
#include "marketsim/open_platform.h"
#include "marketsim/sim_hosts.h"

namespace vendral::marketsim {

// Which listener a request came in on; a shop listener also names its shop.
enum class ListenerRole { kMain, kTls, kShop, kSecurity };
struct Listener {
  ListenerRole role = ListenerRole::kMain;
  int shop = -1;
};

struct RouterSettings {
  bool securityCheck = false;      // redirect shop pages to the security-check host (unless logged in)
  int timestampSkewSeconds = 600;  // gateway time-stamp window; negative: not checked
  size_t cacheBytes = size_t{256} << 20;
  std::function<std::time_t()> now;  // the gateway's clock; empty: the system clock
};

// An answer and what it was, for the request log and the fault filter.
struct RoutedReply {
  loopback::Reply reply;
  std::string route;      // "item", "wdetail", "props", "stock", "gateway", "picture", "listing", ...
  bool faultable = true;  // false for the configuration service
  std::string faultKey;   // what identifies "the same request" for reproducible faults
};

// Answers every request of the simulated marketplace. Pure request-to-answer logic over the
// catalogue: no sockets, so tests can call it directly. Thread-safe.
class SimRouter {
 public:
  SimRouter(const Catalogue& catalogue, SimHosts hosts, std::vector<Credential> credentials, RouterSettings settings);

  RoutedReply Handle(const Listener& listener, const loopback::RecordedRequest& request);

  void SetSecurityCheck(bool on) { securityCheck_ = on; }
  bool SecurityCheck() const { return securityCheck_; }
  const SimHosts& Hosts() const { return hosts_; }
  const std::vector<Credential>& Credentials() const { return credentials_; }

  // The cached answers, for benchmarks and tests that want the bytes without HTTP.
  std::shared_ptr<const std::string> ItemPage(const Item& item);
  std::shared_ptr<const std::string> PropertyToolAnswer(const Category& category);
  std::shared_ptr<const std::string> MobileDetail(const Item& item);

 private:
  RoutedReply HandleMain(const loopback::RecordedRequest& request, const std::string& path, const std::string& query,
                         bool tls);
  RoutedReply HandleShop(int shop, const loopback::RecordedRequest& request, const std::string& path,
                         const std::string& query);
  RoutedReply HandleGateway(const loopback::RecordedRequest& request, const std::string& query);
  RoutedReply HandleProxy(const loopback::RecordedRequest& request);
  RoutedReply HandleStock(const loopback::RecordedRequest& request, const std::string& query);
  const Item* ItemOf(const std::string& query, const char* key, std::string* idText) const;
  const Shop& ShopOf(const Item& item) const;

  const Catalogue& catalogue_;
  const SimHosts hosts_;
  const std::vector<Credential> credentials_;
  const RouterSettings settings_;
  std::atomic<bool> securityCheck_;
  AnswerCache cache_;
};

}  // namespace vendral::marketsim
