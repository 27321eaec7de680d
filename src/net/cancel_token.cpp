#include "net/cancel_token.h"

#include <curl/curl.h>

#include <algorithm>

namespace vendral::net {

void CancelToken::Cancel() {
  cancelled_.store(true);
  std::lock_guard lock(mutex_);
  for (void* multi : waiters_) curl_multi_wakeup(static_cast<CURLM*>(multi));
}

void CancelToken::AddWaiter(void* multi) {
  std::lock_guard lock(mutex_);
  waiters_.push_back(multi);
}

void CancelToken::RemoveWaiter(void* multi) {
  std::lock_guard lock(mutex_);
  waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), multi), waiters_.end());
}

}  // namespace vendral::net
