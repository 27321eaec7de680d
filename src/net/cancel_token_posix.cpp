#include "net/cancel_token.h"

#include <curl/curl.h>

namespace vendral::net {

void CancelToken::Cancel() {
  cancelled_.store(true);
  std::lock_guard lock(mutex_);
  for (void* multi : waiters_) curl_multi_wakeup(static_cast<CURLM*>(multi));
}

}  // namespace vendral::net
