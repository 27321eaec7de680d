#include "net/request_fault.h"
#include "net/guarded_fetch.h"

#include <algorithm>

#include "net/address_parts.h"
#include "net/cookie_store.h"
#include "net/page_client.h"
#include "net/reply_cookies.h"
#include "net/transfer.h"
#include "text/gbk_codec.h"
#include "text/text_between.h"

namespace vendral::net {
namespace {

std::string WithoutBlanks(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

}  // namespace

GuardedAnswer RunGuardedFetch(const std::string& address, const GuardedFetchArguments& order, const NetContext& context,
                              const TransferControl& control) {
  GuardedAnswer answer;
  const FetchAddress where = ParseFetchAddress(address);
  if (!IsPlainHostName(where.host) || where.port == 0 || HasControlCharacter(address) ||
      HasControlCharacter(order.cookies) || HasControlCharacter(order.proxy))
    return answer;
  const std::string method = text::AsciiLower(order.method);
  if (!method.empty() && method != "get" && method != "post") return answer;

  TransferRequest transfer;
  transfer.url = TransferUrl(false, where.host, where.port, where.object);
  transfer.method = order.method.empty() ? "GET" : order.method;
  transfer.userAgent = kGuardedUserAgent;
  transfer.caFile = context.caFile;
  transfer.maxBodyBytes = context.maxBodyBytes;
  transfer.followRedirects = true;
  if (!WithoutBlanks(order.proxy).empty()) transfer.proxy = order.proxy;
  if (!WithoutBlanks(order.userName).empty()) transfer.serverUser = order.userName;
  if (!WithoutBlanks(order.password).empty()) transfer.serverPassword = order.password;
  const bool callerCookies = !text::TrimBlanks(order.cookies).empty();
  if (!callerCookies || order.useCookieStore) transfer.storedCookies = context.cookies.get();

  std::string headers = order.headers;
  AddUnlessMentioned(headers, "Accept: ", kGuardedAcceptLine);
  AddUnlessMentioned(headers, "Referer: ", "Referer: " + address + "\r\n");
  AddUnlessMentioned(headers, "Accept-Language: ", kAcceptLanguageLine);
  // The Cookie line is added to the request on its own, ahead of the header text.
  if (callerCookies) transfer.headerLines.push_back("Cookie: " + order.cookies);
  if (method == "post" && !order.postData.empty()) {
    AddUnlessMentioned(headers, "Content-Type: ", kFormContentTypeLine);
    headers += "Content-Length: " + std::to_string(order.postData.size()) + "\r\n";
    transfer.body = order.postData;
  }
  for (std::string_view line : HeaderLines(headers)) transfer.headerLines.emplace_back(line);

  TransferOutcome outcome = PerformTransfer(transfer, control, context.connections.get());
  if (context.lastRequest) context.lastRequest->lastFault = ClassifyTransfer(outcome);
  if (outcome.abandoned || outcome.timedOut || outcome.bodyTooLarge) return answer;

  const bool wantHeaders = order.returnedHeaders.has_value();
  const bool wantCookies = order.returnedCookies.has_value();
  if (wantHeaders || wantCookies || order.useCookieStore) {
    std::string headerText = ReadableHeaderBlock(outcome);
    if (wantCookies) AppendReplyCookies(headerText, "Set-Cookie:", answer.cookieText);
    if (order.useCookieStore && context.cookies)
      for (const auto& cookie : GuardedCookiesToStore(headerText)) context.cookies->Store(where.host, cookie.name, cookie.data);
    if (wantHeaders) answer.headerText = std::move(headerText);
  }
  answer.body = std::move(outcome.body);
  answer.finished = true;
  return answer;
}

std::string GuardedFetch(const NetContext& context, const std::string& address, GuardedFetchArguments& arguments) {
  const int seconds = arguments.timeoutSeconds != 0 ? arguments.timeoutSeconds : kGuardedFetchDefaultSeconds;
  TransferControl control;
  control.deadline = std::chrono::steady_clock::now() + seconds * context.secondLength;
  control.cancel = context.cancel.get();
  GuardedAnswer answer = RunGuardedFetch(address, arguments, context, control);
  if (!answer.finished) return {};
  if (arguments.returnedCookies) *arguments.returnedCookies = answer.cookieText;
  if (arguments.returnedHeaders) *arguments.returnedHeaders = answer.headerText;
  return std::move(answer.body);
}

std::string GuardedFetch(const NetContext& context, const std::string& address) {
  GuardedFetchArguments arguments;
  return GuardedFetch(context, address, arguments);
}

}  // namespace vendral::net
