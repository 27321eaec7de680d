#include "net/curl_global_posix.h"

#include <curl/curl.h>

#include <mutex>

namespace vendral::net {

void EnsureCurlGlobal() {
  // curl_global_init is not safe to race with itself or with handle creation; libcurl keeps the
  // state for the process, so the matching cleanup is left to process exit.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace vendral::net
