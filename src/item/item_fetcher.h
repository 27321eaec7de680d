#pragma once

#include <string>

namespace vendral::item {

class StepGate;

// The requests an item worker makes, each returning the answer body as bytes (empty on failure).
// One object per worker; the network implementation wraps the request facilities of net/.
class ItemFetcher {
 public:
  virtual ~ItemFetcher() = default;
  // The run the requests that follow belong to: its stop ends them at once, and the pauses between
  // tries of a failed request hold for "暂停" and end at "停止".
  virtual void FollowRun(StepGate& /*gate*/) {}
  // The item's detail answer for one credential pair (open-platform, proxy or prefix mode).
  virtual std::string FetchItemData(const std::string& itemId, const std::string& appKey,
                                    const std::string& appSecret) = 0;
  // A plain GET with default settings (guarded fetch).
  virtual std::string Get(const std::string& address) = 0;
  // A GET with the caller's header lines and the default time-out (timed request); the time-out
  // message comes back as the answer.
  virtual std::string GetWithHeaders(const std::string& address, const std::string& headerLines) = 0;
  // A GET through the request-object client (description pictures).
  virtual std::string GetThroughRequestObject(const std::string& address) = 0;
  // How many requests so far still failed after their tries (a reset, a 5xx answer, a body cut
  // short, a time-out): the parts that needed them are incomplete.
  virtual int FailedRequests() const { return 0; }
};

}  // namespace vendral::item
