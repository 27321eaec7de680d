#pragma once

#include <atomic>
#include <mutex>
#include <vector>

namespace vendral::net {

// The stop signal of a run: once Cancel() is called, every request that carries this token ends at
// once (a transfer waiting for the network is woken) and requests made afterwards send nothing.
// Shared by the run and the requests made on its behalf; any thread may cancel.
class CancelToken {
 public:
  void Cancel();
  bool Cancelled() const { return cancelled_.load(); }

  // A running transfer registers what it waits on (a libcurl multi handle; a Windows event), so
  // Cancel() can wake it.
  void AddWaiter(void* waiter) {
    std::lock_guard lock(mutex_);
    waiters_.push_back(waiter);
  }
  void RemoveWaiter(void* waiter) {
    std::lock_guard lock(mutex_);
    std::erase(waiters_, waiter);
  }

 private:
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;            // guards waiters_
  std::vector<void*> waiters_;  // what the transfers in flight wait on
};

}  // namespace vendral::net
