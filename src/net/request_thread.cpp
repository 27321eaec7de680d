/*
 * Starts each job on a detached thread that shares a State with the owner through a shared
 * pointer, so the flag, signal and abort outlive the RequestThread if it is destroyed first. The
 * worker group is entered before the thread starts and left only after the job is marked ended.
 * GiveUp aborts only a job not yet marked ended.
 */
#include "net/request_thread.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "net/transfer.h"
#include "net/worker_group.h"

namespace vendral::net {

struct RequestThread::State {
  std::mutex mutex;  // guards ended
  std::condition_variable endedSignal;
  bool ended = false;
  TransferAbort abort;

  void MarkEnded() {
    {
      std::lock_guard lock(mutex);
      ended = true;
    }
    endedSignal.notify_all();
  }
};

RequestThread::RequestThread(std::shared_ptr<WorkerGroup> workers, std::function<void(TransferAbort&)> job)
    : state_(std::make_shared<State>()) {
  if (workers) workers->Enter();
  try {
    std::thread([state = state_, workers, job = std::move(job)] {
      try {
        job(state->abort);
      } catch (...) {
        // A failed job simply leaves no answer.
      }
      state->MarkEnded();
      if (workers) workers->Leave();
    }).detach();
  } catch (...) {
    // When the thread cannot be started the job never runs; it counts as ended at once, so waits
    // return true immediately.
    state_->MarkEnded();
    if (workers) workers->Leave();
  }
}

RequestThread::~RequestThread() { GiveUp(); }

bool RequestThread::WaitEnded(std::chrono::steady_clock::time_point until) const {
  std::unique_lock lock(state_->mutex);
  return state_->endedSignal.wait_until(lock, until, [this] { return state_->ended; });
}

void RequestThread::GiveUp() {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->ended) return;
  }
  state_->abort.Abort();
}

}  // namespace vendral::net
