#include <windows.h>

#include <algorithm>

#include "net/cancel_token.h"

namespace vendral::net {

// A waiter is the event a WinHTTP transfer waits on; setting it wakes the transfer, which then
// sees the token cancelled.
void CancelToken::Cancel() {
  cancelled_.store(true);
  std::lock_guard lock(mutex_);
  for (void* event : waiters_) SetEvent(static_cast<HANDLE>(event));
}

void CancelToken::AddWaiter(void* event) {
  std::lock_guard lock(mutex_);
  waiters_.push_back(event);
}

void CancelToken::RemoveWaiter(void* event) {
  std::lock_guard lock(mutex_);
  waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), event), waiters_.end());
}

}  // namespace vendral::net
