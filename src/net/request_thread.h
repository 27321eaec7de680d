#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "net/net_context.h"

namespace vendral::net {

class TransferAbort;

// How often a waiting call hands control to the caller's event pump.
inline constexpr std::chrono::milliseconds kPumpInterval{15};

// Runs one request job on a thread of its own. The waiting side may give up at any time: the job is
// then told to stop (through its TransferAbort) and ends on its own thread; whatever it produces
// afterwards stays in state it shares with nobody but the job itself.
class RequestThread {
 public:
  RequestThread(std::shared_ptr<WorkerGroup> workers, std::function<void(TransferAbort&)> job);
  ~RequestThread();  // gives up on a job that is still running
  RequestThread(const RequestThread&) = delete;
  RequestThread& operator=(const RequestThread&) = delete;

  // Waits until the job has ended or `until` has come; true when it has ended. Once true, everything
  // the job wrote is visible to the caller.
  bool WaitEnded(std::chrono::steady_clock::time_point until) const;
  void GiveUp();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace vendral::net
