#pragma once

#include <optional>
#include <string>

#include "net/net_context.h"
#include "net/request_headers.h"
#include "net/transfer.h"

namespace vendral::net {

// Fixed texts of the page client's requests.
inline constexpr const char* kPageUserAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727; .NET CLR 3.0.04506.648; .NET CLR "
    "3.5.21022)";
inline constexpr const char* kPageAcceptLine =
    "Accept: image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";
inline constexpr const char* kAcceptLanguageLine = "Accept-Language: zh-cn\r\n";
inline constexpr const char* kFormContentTypeLine = "Content-Type: application/x-www-form-urlencoded\r\n";

// One page request as the caller describes it.
struct PageExchange {
  std::string address;
  std::string verb = "GET";  // "GET" or "POST"; any other verb sends nothing
  std::string proxy;         // "host:port", used for plain HTTP only; empty: direct
  std::string headers;       // extra header lines, each ended by CR LF
  std::string postData;
  std::string cookies;          // value of the Cookie line
  bool followRedirects = true;  // plain HTTP only; HTTPS requests always follow redirects
};

// The worker's answer.
struct PageAnswer {
  std::string body;        // bytes as received
  std::string cookies;     // "a=1;b=2;" set by the reply
  std::string headerText;  // raw reply header block, or kHeaderBufferChars blanks when unreadable
};

// Performs one request with the browser-like default headers, sends the caller's cookies (and the
// store's, unless the caller gave cookies over plain HTTP), and keeps the reply's cookies in the
// store, on the calling thread. Returns no answer when the control's deadline passed or its cancel
// token stopped it (`timedOut` then tells which); an unusable address or a body over the cap gives an
// answer with all three texts empty; a verb other than GET and POST sends nothing and, like a failed
// transfer, gives an empty body with kHeaderBufferChars blanks.
struct PageOutcome {
  std::optional<PageAnswer> answer;
  bool timedOut = false;
};
PageOutcome RunPageRequest(const PageExchange& request, const NetContext& context, const TransferControl& control);

}  // namespace vendral::net
