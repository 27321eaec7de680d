/*
 * Decides and applies injected network faults for each request. ParseFaultKinds reads a comma list
 * of the names FaultName gives. FaultPlan::Decide derives each decision from the seed, the request
 * key and how many times that key has been seen, under a mutex that also guards the settings.
 * Apply then edits the loopback reply.
 */
#include "marketsim/faults.h"

#include <algorithm>

#include "marketsim/comma_list.h"
#include "marketsim/shop_pages.h"
#include "marketsim/sim_random.h"

namespace vendral::marketsim {

std::string_view FaultName(FaultKind kind) {
  switch (kind) {
    case FaultKind::kReset:
      return "reset";
    case FaultKind::kStall:
      return "stall";
    case FaultKind::kServerError:
      return "500";
    case FaultKind::kTruncate:
      return "truncate";
    case FaultKind::kGarbage:
      return "garbage";
    case FaultKind::kNone:
      break;
  }
  return "none";
}

// Each kind is kept once, in first-seen order, and empty entries are ignored. Any other word,
// "none" included, makes the whole list invalid; an empty list gives no kinds.
std::optional<std::vector<FaultKind>> ParseFaultKinds(std::string_view list) {
  std::vector<FaultKind> kinds;
  for (const std::string_view word : SplitCommaList(list)) {
    bool known = false;
    for (FaultKind kind :
         {FaultKind::kReset, FaultKind::kStall, FaultKind::kServerError, FaultKind::kTruncate, FaultKind::kGarbage}) {
      if (word == FaultName(kind)) {
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
        known = true;
      }
    }
    if (!known && !word.empty()) return std::nullopt;
  }
  return kinds;
}

FaultPlan::FaultPlan(uint64_t seed, FaultSettings settings) : seed_(seed), settings_(std::move(settings)) {}

FaultDecision FaultPlan::Decide(std::string_view requestKey) {
  const std::string key(requestKey);
  FaultSettings settings;
  uint64_t occurrence;
  {
    std::lock_guard lock(mutex_);
    settings = settings_;
    // Bounded memory under long benchmark runs; reproducibility holds within the window.
    if (seen_.size() > 500000) seen_.clear();
    // The nth repeat of a key draws differently each time but reproducibly; after a clear, the
    // counts restart at 0.
    occurrence = seen_[key]++;
  }
  // Draws come in a fixed order: jitter (only when jitter > 0), chance, pick, salt. The pick and
  // salt are drawn even when the decision is not faulty.
  SimRandom random(HashText(key, seed_) ^ Mix64(occurrence));
  FaultDecision decision;
  decision.delay = settings.latency;
  if (settings.jitter.count() > 0)
    decision.delay += std::chrono::milliseconds(random.Between(0, settings.jitter.count()));
  const bool faulty = random.Chance(settings.rate);
  const size_t pick = random.Index(settings.kinds.size());
  decision.salt = random.Next();
  if (faulty && !settings.kinds.empty()) decision.kind = settings.kinds[pick];
  return decision;
}

void FaultPlan::Apply(const FaultDecision& decision, const FaultSettings& settings, loopback::Reply& reply) {
  reply.delay += decision.delay;
  switch (decision.kind) {
    case FaultKind::kNone:
      break;
    case FaultKind::kReset:
      reply.resetConnection = true;
      break;
    case FaultKind::kStall:
      reply.delay += settings.stall;
      break;
    case FaultKind::kServerError:
      reply.status = 500;
      reply.reason = "Internal Server Error";
      reply.headers = {{"Content-Type", "text/html;charset=GBK"}};
      reply.body = BuildServerErrorPage();
      break;
    case FaultKind::kTruncate:
      // Cuts at half of the body as it is when Apply runs, so the body must already be set.
      reply.truncateBodyAt = reply.body.size() / 2;
      break;
    case FaultKind::kGarbage: {
      SimRandom random(decision.salt);
      // Seeded from the salt, so the same decision always gives the same garbage bytes and length.
      std::string garbage(static_cast<size_t>(random.Between(64, 8192)), '\0');
      for (char& byte : garbage) byte = static_cast<char>(random.Next() & 0xFF);
      reply.body = std::move(garbage);
      break;
    }
  }
}

FaultSettings FaultPlan::Settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

void FaultPlan::SetSettings(FaultSettings settings) {
  std::lock_guard lock(mutex_);
  settings_ = std::move(settings);
}

}  // namespace vendral::marketsim
