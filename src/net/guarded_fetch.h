#pragma once

#include <optional>
#include <string>

#include "net/net_context.h"

namespace vendral::net {

inline constexpr int kGuardedFetchDefaultSeconds = 90;
inline constexpr const char* kGuardedUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
inline constexpr const char* kGuardedAcceptLine =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";

// The arguments of GuardedFetch after the address. A member left at its default counts as omitted;
// the optional out-texts count as supplied when they hold a value.
struct GuardedFetchArguments {
  std::string method;  // "GET" or "POST" in any letter case; empty: GET
  std::string postData;
  std::string cookies;                         // value of the Cookie line to send
  std::optional<std::string> returnedCookies;  // supplied: receives "a=1; b=2" set by the reply
  std::string proxy;                           // "host:port"; empty: direct
  int timeoutSeconds = 0;                      // 0: 90
  std::string headers;                         // extra header lines, each ended by CR LF
  std::string userName;                        // server credentials
  std::string password;
  std::optional<std::string> returnedHeaders;  // supplied: receives the raw reply header block
  bool useCookieStore = false;                 // true: store cookies go out and the reply's are kept
};

// One plain-HTTP request on the calling thread, abandoned when the time-out passes (the whole request,
// however the bytes trickle in). Returns the body, or empty bytes on failure, time-out, cancel or an
// "https://" address (out-texts then untouched).
std::string GuardedFetch(const NetContext& context, const std::string& address, GuardedFetchArguments& arguments);
std::string GuardedFetch(const NetContext& context, const std::string& address);

}  // namespace vendral::net
