#include "net/guarded_fetch.h"

#include <algorithm>

#include "net/address_parts.h"
#include "net/context_transfer.h"
#include "net/cookie_store.h"
#include "net/page_client.h"
#include "net/reply_cookies.h"
#include "net/request_headers.h"
#include "text/gbk_codec.h"

namespace vendral::net {
namespace {

std::string WithoutBlanks(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

// GET or POST in any letter case, sent as written; empty is GET. Any other method is refused.
std::optional<std::string> GuardedMethod(const std::string& method) {
  if (method.empty()) return "GET";
  const std::string lower = text::AsciiLower(method);
  if (lower != "get" && lower != "post") return std::nullopt;
  return method;
}
bool SendsForm(const GuardedFetchArguments& order) {
  return text::AsciiLower(order.method) == "post" && !order.postData.empty();
}

// The whole request's limit: 0 is 90 seconds.
std::chrono::milliseconds GuardedFetchLimit(const GuardedFetchArguments& order, const NetContext& context) {
  return (order.timeoutSeconds != 0 ? order.timeoutSeconds : kGuardedFetchDefaultSeconds) * context.secondLength;
}

// The caller's cookie text goes out as its own line ahead of the header text; the store's cookies go
// out as well when the caller gave none or asked for the store.
bool HasCallerCookies(const GuardedFetchArguments& order) {
  return !text::TrimBlanks(order.cookies).empty();
}
bool SendsStoredCookies(const GuardedFetchArguments& order) {
  return !HasCallerCookies(order) || order.useCookieStore;
}

// The caller's header text followed by the defaults it does not mention (each looked for with its
// colon and blank) and the form lines of a POST with data, where a caller's Content-Length gets a
// second one.
std::string GuardedHeaderText(const std::string& address, const GuardedFetchArguments& order) {
  std::string headers = order.headers;
  AddUnlessMentioned(headers, "Accept: ", kGuardedAcceptLine);
  AddUnlessMentioned(headers, "Referer: ", "Referer: " + address + "\r\n");
  AddUnlessMentioned(headers, "Accept-Language: ", kAcceptLanguageLine);
  if (SendsForm(order)) {
    AddUnlessMentioned(headers, "Content-Type: ", kFormContentTypeLine);
    headers += "Content-Length: " + std::to_string(order.postData.size()) + "\r\n";
  }
  return headers;
}

// The guarded fetch's description: plain HTTP only, redirects followed, a proxy and server
// credentials unless they are blank. None when the address or the method cannot be sent.
std::optional<TransferRequest> DescribeGuardedFetch(const std::string& address, const FetchAddress& where,
                                                    const GuardedFetchArguments& order, const NetContext& context) {
  const std::optional<std::string> method = GuardedMethod(order.method);
  if (!IsPlainHostName(where.host) || where.port == 0 || HasControlCharacter(address) ||
      HasControlCharacter(order.cookies) || HasControlCharacter(order.proxy) || !method)
    return std::nullopt;

  TransferRequest transfer = ContextTransfer(context);
  transfer.method = *method;
  transfer.url = TransferUrl(false, where.host, where.port, where.object);
  if (HasCallerCookies(order)) transfer.headerLines.push_back("Cookie: " + order.cookies);
  const std::string headers = GuardedHeaderText(address, order);
  for (std::string_view line : HeaderLines(headers)) transfer.headerLines.emplace_back(line);
  if (SendsForm(order)) transfer.body = order.postData;
  if (SendsStoredCookies(order)) transfer.storedCookies = context.cookies.get();
  transfer.userAgent = kGuardedUserAgent;
  if (!WithoutBlanks(order.proxy).empty()) transfer.proxy = order.proxy;
  if (!WithoutBlanks(order.userName).empty()) transfer.serverUser = order.userName;
  if (!WithoutBlanks(order.password).empty()) transfer.serverPassword = order.password;
  transfer.followRedirects = true;
  transfer.limits.overall = GuardedFetchLimit(order, context);
  return transfer;
}

}  // namespace

std::string GuardedFetch(const NetContext& context, const std::string& address, GuardedFetchArguments& arguments) {
  const FetchAddress where = ParseFetchAddress(address);
  const std::optional<TransferRequest> transfer = DescribeGuardedFetch(address, where, arguments, context);
  if (!transfer) return {};
  TransferOutcome outcome = PerformInContext(*transfer, context);
  if (outcome.abandoned || outcome.timedOut || outcome.bodyTooLarge) return {};

  if (arguments.returnedHeaders || arguments.returnedCookies || arguments.useCookieStore) {
    std::string headerText = ReadableHeaderBlock(outcome);
    if (arguments.returnedCookies) {
      arguments.returnedCookies->clear();
      AppendReplyCookies(headerText, "Set-Cookie:", *arguments.returnedCookies);
    }
    if (arguments.useCookieStore && context.cookies)
      for (const auto& cookie : GuardedCookiesToStore(headerText))
        context.cookies->Store(where.host, cookie.name, cookie.data);
    if (arguments.returnedHeaders) *arguments.returnedHeaders = std::move(headerText);
  }
  return std::move(outcome.body);
}

std::string GuardedFetch(const NetContext& context, const std::string& address) {
  GuardedFetchArguments arguments;
  return GuardedFetch(context, address, arguments);
}

}  // namespace vendral::net
