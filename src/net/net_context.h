#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "net/connection_pool.h"

namespace vendral::text {
class LocalClock;
}  // namespace vendral::text

namespace vendral::net {

class CancelToken;
class CookieStore;
struct RequestRecord;

// Largest answer body kept; a longer answer is cut off and the request counts as failed.
inline constexpr size_t kDefaultMaxBodyBytes = size_t{64} << 20;

// What every request facility needs from the program. Copyable; copies share the cookie store, the
// connection pool and the cancel token. Every request runs on the calling thread and has ended when
// its call returns.
struct NetContext {
  // Process-wide cookie store; null: no cookies are sent from or kept in a store.
  std::shared_ptr<CookieStore> cookies;
  // Extra trusted certificate file (PEM) added to the system's trust store; empty: system store only.
  std::string caFile;
  // Kept connections, DNS answers, TLS sessions and the trust store; one per process is best.
  // Null: every request opens its own connections.
  std::shared_ptr<ConnectionPool> connections = std::make_shared<ConnectionPool>();
  // The run's stop signal: once cancelled, requests in flight end at once and give their failure
  // answer. Null: requests end only on their own limits.
  std::shared_ptr<CancelToken> cancel;
  // Set: each facility notes here how its last request ended (for callers that retry).
  std::shared_ptr<RequestRecord> lastRequest;
  size_t maxBodyBytes = kDefaultMaxBodyBytes;
  // How long one second of a time-out argument lasts; tests shorten it instead of waiting.
  std::chrono::milliseconds secondLength{1000};
  // Source of the signed requests' time stamps; null: the machine's local clock.
  const text::LocalClock* clock = nullptr;
};

}  // namespace vendral::net
