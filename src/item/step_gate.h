#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "net/cancel_token.h"

namespace vendral::item {

// Where workers hold for "暂停" and for an open stop question, and leave for "停止": they call Pass()
// between steps (between requests, pictures and items), never while holding a lock or writing a
// file. The pause and the hold are separate, so that answering the question leaves a pause as it was.
class StepGate {
 public:
  // Blocks while paused or held; returns false once the run is stopped (the worker abandons its item).
  bool Pass() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return Open() || stopped_; });
    return !stopped_;
  }
  // Waits `pause` unless the run is stopped first, then holds while paused; false once stopped.
  bool Rest(std::chrono::milliseconds pause) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, pause, [&] { return stopped_; });
    changed_.wait(lock, [&] { return Open() || stopped_; });
    return !stopped_;
  }
  bool Stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
  }
  void SetPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
    changed_.notify_all();
  }
  void SetHeld(bool held) {
    std::lock_guard lock(mutex_);
    held_ = held;
    changed_.notify_all();
  }
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
      changed_.notify_all();
    }
    cancel_->Cancel();  // requests in flight end now, not at their time-outs
  }
  // Carried by the workers' requests, so a stop also ends the transfers they wait on.
  const std::shared_ptr<net::CancelToken>& CancelSignal() const { return cancel_; }

 private:
  bool Open() const { return !paused_ && !held_; }

  mutable std::mutex mutex_;  // guards paused_, held_ and stopped_
  std::condition_variable changed_;
  bool paused_ = false;
  bool held_ = false;
  bool stopped_ = false;
  const std::shared_ptr<net::CancelToken> cancel_ = std::make_shared<net::CancelToken>();
};

}  // namespace vendral::item
