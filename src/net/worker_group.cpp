/*
 * Keeps a mutex-guarded count of running threads: each Enter needs a matching Leave, and the Leave
 * that brings the count to zero wakes every WaitIdle caller.
 */
#include "net/worker_group.h"

namespace vendral::net {

void WorkerGroup::Enter() {
  std::lock_guard lock(mutex_);
  ++running_;
}

void WorkerGroup::Leave() {
  std::lock_guard lock(mutex_);
  if (--running_ == 0) idle_.notify_all();
}

size_t WorkerGroup::Running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

bool WorkerGroup::WaitIdle(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, limit, [this] { return running_ == 0; });
}

}  // namespace vendral::net
