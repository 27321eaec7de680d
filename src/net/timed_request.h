#pragma once

#include <optional>
#include <string>

#include "net/net_context.h"

namespace vendral::net {

inline constexpr int kTimedRequestDefaultSeconds = 60;

// The answer TimedRequest gives instead of a page when its limit passes (GBK text).
const std::string& TimedRequestTimeoutMessage();

// The arguments of TimedRequest after the address. A member left at its default counts as omitted;
// the optional out-texts count as supplied when they hold a value.
struct TimedRequestArguments {
  int method = 0;       // 1: POST, anything else: GET
  std::string proxy;    // "host:port" for plain HTTP; empty: direct
  std::string headers;  // extra header lines, each ended by CR LF
  std::string postData;
  std::string cookies;                         // value of the Cookie line to send
  std::optional<int> timeoutSeconds;           // none: 60; a supplied 0 times out at once
  std::optional<std::string> returnedHeaders;  // supplied: receives the raw reply header block
  int conversion = 0;                          // 1: UTF-8 to GBK; 2: BIG5 to simplified GBK
  std::optional<std::string> returnedCookies;  // supplied: receives "a=1;b=2;" set by the reply
  bool followRedirects = true;
};

// One page request on the calling thread, abandoned when the limit passes. `address` gets "http://" in
// front when it starts with neither "http://" nor "https://". Returns the body (converted as asked),
// the time-out message when the limit passed (out-texts untouched), or empty bytes for a blank
// address, a failed request or a cancelled one. The call blocks: front ends make it from a
// background thread.
std::string TimedRequest(const NetContext& context, std::string& address, TimedRequestArguments& arguments);
std::string TimedRequest(const NetContext& context, std::string& address);

}  // namespace vendral::net
