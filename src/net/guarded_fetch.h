#pragma once

#include <optional>
#include <string>

#include "net/net_context.h"

namespace vendral::net {

class TransferAbort;

inline constexpr int kGuardedFetchDefaultSeconds = 90;
inline constexpr const char* kGuardedUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
inline constexpr const char* kGuardedAcceptLine =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";

// The arguments of GuardedFetch after the address. A member left at its default counts as omitted;
// the optional out-texts count as supplied when they hold a value.
struct GuardedFetchArguments {
  std::string method;                          // "GET" or "POST" in any letter case; empty: GET
  std::string postData;
  std::string cookies;                         // value of the Cookie line to send
  std::optional<std::string> returnedCookies;  // supplied: receives "a=1; b=2" set by the reply
  std::string proxy;                           // "host:port"; empty: direct
  int timeoutSeconds = 0;                      // 0: 90
  bool keepWindowAlive = false;                // true: the context's event pump runs while waiting
  std::string headers;                         // extra header lines, each ended by CR LF
  std::string userName;                        // server credentials
  std::string password;
  std::optional<std::string> returnedHeaders;  // supplied: receives the raw reply header block
  bool useCookieStore = false;                 // true: store cookies go out and the reply's are kept
};

// What the worker of GuardedFetch hands back. `finished` tells a complete answer from one the
// worker never completed (it stopped after preparing the request, or was stopped).
struct GuardedAnswer {
  bool finished = false;
  std::string headerText;
  std::string cookieText;
  std::string body;
};

// The worker side: performs the plain-HTTP request and returns its answer; an unfinished answer when
// the address, the method or the reply size makes the request fail, or when `abort` stopped it.
GuardedAnswer RunGuardedFetch(const std::string& address, const GuardedFetchArguments& order, const NetContext& context,
                              TransferAbort* abort = nullptr);

// One plain-HTTP request on a worker thread, waited for up to the time-out. Returns the body, or empty
// bytes on failure, time-out or an "https://" address (out-texts then untouched). After it has
// returned, the abandoned worker never touches `arguments`.
std::string GuardedFetch(const NetContext& context, const std::string& address, GuardedFetchArguments& arguments);
std::string GuardedFetch(const NetContext& context, const std::string& address);

}  // namespace vendral::net
