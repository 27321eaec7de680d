#include <windows.h>

#include "net/cancel_token.h"

namespace vendral::net {

// A waiter is the event a WinHTTP transfer waits on; setting it wakes the transfer, which then
// sees the token cancelled.
void CancelToken::Cancel() {
  cancelled_.store(true);
  std::lock_guard lock(mutex_);
  for (void* event : waiters_) SetEvent(static_cast<HANDLE>(event));
}

}  // namespace vendral::net
