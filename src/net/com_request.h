#pragma once

#include <optional>
#include <string>

#include "net/net_context.h"

namespace vendral::net {

inline constexpr int kComRequestStageSeconds = 15;
// Stages with a limit each: name resolution, connection, sending, receiving.
inline constexpr int kComRequestStages = 4;
inline constexpr const char* kComAccept =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, application/vnd.ms-excel, "
    "application/vnd.ms-powerpoint, application/msword, */*";

// The arguments of ComRequest after the address; `method` and `referer` are in-out, and
// `returnedCookies` counts as supplied when it holds a value.
struct ComRequestArguments {
  std::string method;                          // empty: set to "GET"
  std::string postData;                        // sent as the body when not empty
  std::string cookies;                         // value of the Cookie line; empty: none
  std::optional<std::string> returnedCookies;  // supplied: "a=1; b=2" of the reply appended with "; "
  std::string proxy;                           // "host:port" for every scheme; empty: direct
  int timeoutSeconds = 0;                      // limit of each stage; 0: 15
  std::string proxyUser;
  std::string proxyPassword;
  std::string referer;  // empty: set to the address
};

// One synchronous request on the calling thread, bounded by its stage limits (connecting, and the
// longest silence while sending or receiving) and by their sum for the whole request. Returns the
// body; empty bytes on any failure, time-out or cancel, with `returnedCookies` then untouched.
std::string ComRequest(const NetContext& context, const std::string& address, ComRequestArguments& arguments);
std::string ComRequest(const NetContext& context, const std::string& address);

}  // namespace vendral::net
