#include "net/request_fault.h"
#include "net/page_client.h"

#include "net/address_parts.h"
#include "net/cookie_store.h"
#include "net/reply_cookies.h"
#include "net/transfer.h"
#include "text/gbk_codec.h"
#include "text/text_between.h"

namespace vendral::net {

PageOutcome RunPageRequest(const PageExchange& request, const NetContext& context, const TransferControl& control) {
  const PageAddress where = ParsePageAddress(request.address);
  if (!IsPlainHostName(where.host) || where.port == 0 || HasControlCharacter(request.address) ||
      HasControlCharacter(request.cookies) || HasControlCharacter(request.proxy))
    return {PageAnswer{}};

  std::string headers = request.headers;
  TransferRequest transfer;
  transfer.url = TransferUrl(where.https, where.host, where.port, where.object);
  transfer.method = request.verb;
  transfer.caFile = context.caFile;
  transfer.maxBodyBytes = context.maxBodyBytes;
  transfer.userAgent = HeadersMention(headers, "User-Agent:")
                           ? text::TrimBlanks(text::TextBetween(headers, "User-Agent:", "\r\n"))
                           : std::string(kPageUserAgent);
  // The proxy is configured for the http scheme only, so secure requests go direct.
  if (!request.proxy.empty() && !where.https) transfer.proxy = request.proxy;
  const bool callerCookies = !text::TrimBlanks(request.cookies).empty();
  if (where.https) {
    // Secure requests keep none of the plain-HTTP choices: store cookies go out and redirects are followed.
    transfer.followRedirects = true;
    transfer.storedCookies = context.cookies.get();
  } else {
    transfer.followRedirects = request.followRedirects;
    transfer.storedCookies = callerCookies ? nullptr : context.cookies.get();
  }

  AddUnlessMentioned(headers, "Accept", kPageAcceptLine);
  if (HeadersMention(headers, "RefererNo")) {
    if (const auto at = headers.find("RefererNo"); at != std::string::npos) headers.erase(at, 9);
  } else {
    AddUnlessMentioned(headers, "Referer", "Referer: " + request.address + "\r\n");
  }
  AddUnlessMentioned(headers, "Accept-Language", kAcceptLanguageLine);

  bool send = true;
  if (request.verb == "GET") {
    if (!request.cookies.empty()) headers += "Cookie: " + request.cookies + "\r\n\r\n";
  } else if (request.verb == "POST") {
    if (!request.postData.empty()) {
      AddUnlessMentioned(headers, "Content-Type", kFormContentTypeLine);
      AddUnlessMentioned(headers, "Content-Length", "Content-Length: " + std::to_string(request.postData.size()) + "\r\n");
      if (!request.cookies.empty()) headers += "Cookie: " + request.cookies + "\r\n\r\n";
      transfer.body = request.postData;
    }
  } else {
    send = false;
  }
  for (std::string_view line : HeaderLines(headers)) transfer.headerLines.emplace_back(line);

  TransferOutcome outcome;
  if (send) outcome = PerformTransfer(transfer, control, context.connections.get());
  if (context.lastRequest) context.lastRequest->lastFault = send ? ClassifyTransfer(outcome) : RequestFault::kNotSent;
  if (outcome.abandoned || outcome.timedOut) return {std::nullopt, outcome.timedOut};
  if (outcome.bodyTooLarge) return {PageAnswer{}};

  PageAnswer answer;
  answer.body = std::move(outcome.body);
  answer.headerText = ReadableHeaderBlock(outcome);
  PageReplyCookies cookies = ReadPageReplyCookies(answer.headerText);
  answer.cookies = std::move(cookies.returned);
  if (context.cookies)
    for (const auto& cookie : cookies.toStore) context.cookies->Store(where.host, cookie.name, cookie.data);
  return {std::move(answer)};
}

}  // namespace vendral::net
