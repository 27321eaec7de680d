#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loopback_server/loopback_server.h"

namespace vendral::marketsim {

// What can go wrong with one answer.
enum class FaultKind {
  kNone,
  kReset,        // the connection is reset instead of answered
  kStall,        // the answer comes only after the stall time, past a client's time-out
  kServerError,  // HTTP 500 with an error page
  kTruncate,     // the headers announce the full body, half of it is sent, the connection closes
  kGarbage,      // HTTP 200 whose body is random bytes instead of the answer
};

// "reset", "stall", "500", "truncate", "garbage"; "none" for kNone.
std::string_view FaultName(FaultKind kind);

// Parses a comma-separated list of fault names; nullopt on an unknown name.
std::optional<std::vector<FaultKind>> ParseFaultKinds(std::string_view list);

struct FaultSettings {
  double rate = 0.0;  // share of answers that get a fault, 0 to 1
  std::vector<FaultKind> kinds = {FaultKind::kReset, FaultKind::kStall, FaultKind::kServerError, FaultKind::kTruncate,
                                  FaultKind::kGarbage};
  std::chrono::milliseconds stall{120000};  // longer than the clients' 60 and 90 second time-outs
  std::chrono::milliseconds latency{0};     // added to every answer
  std::chrono::milliseconds jitter{0};      // plus up to this much more
  std::vector<std::string> routes;          // only answers of these routes get faults; empty: every route
};

struct FaultDecision {
  FaultKind kind = FaultKind::kNone;
  std::chrono::milliseconds delay{0};
  uint64_t salt = 0;  // seeds garbage bytes
};

// Decides faults and delays reproducibly: the n-th request with the same key (method and target,
// less what changes by the second such as a time stamp) gets the same decision under the same
// seed, whatever the interleaving of other requests. Thread-safe.
class FaultPlan {
 public:
  FaultPlan(uint64_t seed, FaultSettings settings);

  FaultDecision Decide(std::string_view requestKey);
  // Turns `reply` into its faulty form (and adds the delay).
  static void Apply(const FaultDecision& decision, const FaultSettings& settings, loopback::Reply& reply);

  FaultSettings Settings() const;
  void SetSettings(FaultSettings settings);

 private:
  const uint64_t seed_;
  mutable std::mutex mutex_;  // guards settings_ and seen_
  FaultSettings settings_;
  std::map<std::string, uint64_t, std::less<>> seen_;
};

}  // namespace vendral::marketsim
