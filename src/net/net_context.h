#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace vendral::text {
class LocalClock;
class TraditionalToSimplified;
}  // namespace vendral::text

namespace vendral::net {

class CookieStore;
class WorkerGroup;

// Processes the events pending for the calling thread (the front end's message loop) and returns
// true when there were any. Blocking requests call it while they wait; worker threads pass none.
using EventPump = std::function<bool()>;

// Largest answer body kept; a longer answer is cut off and the request counts as failed.
inline constexpr size_t kDefaultMaxBodyBytes = size_t{64} << 20;

// What every request facility needs from the program. Copyable; copies share the cookie store and
// the worker group.
struct NetContext {
  // Process-wide cookie store; null: no cookies are sent from or kept in a store.
  std::shared_ptr<CookieStore> cookies;
  // Extra trusted certificate file (PEM) added to the system's trust store; empty: system store only.
  std::string caFile;
  // Keeps the caller's event loop alive while a request waits; empty on worker threads.
  EventPump pump;
  size_t maxBodyBytes = kDefaultMaxBodyBytes;
  // How long one second of a time-out argument lasts; tests shorten it instead of waiting.
  std::chrono::milliseconds secondLength{1000};
  // Source of the signed requests' time stamps; null: the machine's local clock.
  const text::LocalClock* clock = nullptr;
  // BIG5 conversion of TimedRequest; null: a converter is made for the call.
  const text::TraditionalToSimplified* simplifier = nullptr;
  // Counts request threads that are still running (also those whose caller gave up); may be null.
  std::shared_ptr<WorkerGroup> workers;
};

}  // namespace vendral::net
