#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace vendral::net {

// Counts the request threads started for blocking calls. A call that times out leaves its thread to
// finish on its own; shutdown code and tests wait here until all of them have ended.
class WorkerGroup {
 public:
  void Enter();
  void Leave();
  size_t Running() const;
  // True when no thread was running any more within `limit`.
  bool WaitIdle(std::chrono::milliseconds limit) const;

 private:
  mutable std::mutex mutex_;  // guards running_
  mutable std::condition_variable idle_;
  size_t running_ = 0;
};

}  // namespace vendral::net
