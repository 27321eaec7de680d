#include "net/page_client.h"

#include "net/address_parts.h"
#include "net/context_transfer.h"
#include "net/cookie_store.h"
#include "net/reply_cookies.h"
#include "net/request_fault.h"
#include "text/gbk_codec.h"
#include "text/text_between.h"

namespace vendral::net {
namespace {

// Only GET and POST are sent; a POST carries a body (and the form lines) only when it has data.
bool SendsVerb(const std::string& verb) {
  return verb == "GET" || verb == "POST";
}
bool SendsForm(const PageExchange& request) {
  return request.verb == "POST" && !request.postData.empty();
}

// The header text's own User-Agent (up to its CR LF) replaces the default agent.
std::string PageUserAgent(const std::string& headers) {
  return HeadersMention(headers, "User-Agent:") ? text::TrimBlanks(text::TextBetween(headers, "User-Agent:", "\r\n"))
                                                : std::string(kPageUserAgent);
}

// The caller's cookie text goes last, as a Cookie line followed by an empty line (which is dropped
// when the text is split into lines), whenever the request is sent with it: every GET, and a POST
// that carries data.
void AddPageCookieLine(std::string& headers, const PageExchange& request) {
  if (!request.cookies.empty() && (request.verb == "GET" || SendsForm(request)))
    headers += "Cookie: " + request.cookies + "\r\n\r\n";
}

// The caller's header text followed by the defaults it does not mention ("RefererNo" in it drops
// the Referer default and is itself removed), the form lines of a POST with data, and the cookies.
std::string PageHeaderText(const PageExchange& request) {
  std::string headers = request.headers;
  AddUnlessMentioned(headers, "Accept", kPageAcceptLine);
  if (HeadersMention(headers, "RefererNo")) {
    if (const auto at = headers.find("RefererNo"); at != std::string::npos) headers.erase(at, 9);
  } else {
    AddUnlessMentioned(headers, "Referer", "Referer: " + request.address + "\r\n");
  }
  AddUnlessMentioned(headers, "Accept-Language", kAcceptLanguageLine);
  if (SendsForm(request)) {
    AddUnlessMentioned(headers, "Content-Type", kFormContentTypeLine);
    AddUnlessMentioned(headers, "Content-Length",
                       "Content-Length: " + std::to_string(request.postData.size()) + "\r\n");
  }
  AddPageCookieLine(headers, request);
  return headers;
}

// The page request's description. Plain HTTP keeps the caller's choices: the proxy (configured for
// the http scheme only), whether redirects are followed, and the caller's cookies in place of the
// store's. A secure request goes direct, follows redirects and sends the store's cookies as well.
TransferRequest DescribePageRequest(const PageExchange& request, const PageAddress& where, const NetContext& context,
                                    const TransferControl& control) {
  TransferRequest transfer = ContextTransfer(context);
  transfer.control = control;
  transfer.method = request.verb;
  transfer.url = TransferUrl(where.https, where.host, where.port, where.object);
  transfer.userAgent = PageUserAgent(request.headers);
  const std::string headers = PageHeaderText(request);
  for (std::string_view line : HeaderLines(headers)) transfer.headerLines.emplace_back(line);
  if (SendsForm(request)) transfer.body = request.postData;
  const bool callerCookies = !text::TrimBlanks(request.cookies).empty();
  if (where.https) {
    transfer.followRedirects = true;
    transfer.storedCookies = context.cookies.get();
  } else {
    if (!request.proxy.empty()) transfer.proxy = request.proxy;
    transfer.followRedirects = request.followRedirects;
    transfer.storedCookies = callerCookies ? nullptr : context.cookies.get();
  }
  return transfer;
}

}  // namespace

PageOutcome RunPageRequest(const PageExchange& request, const NetContext& context, const TransferControl& control) {
  const PageAddress where = ParsePageAddress(request.address);
  if (!IsPlainHostName(where.host) || where.port == 0 || HasControlCharacter(request.address) ||
      HasControlCharacter(request.cookies) || HasControlCharacter(request.proxy))
    return {PageAnswer{}};

  TransferOutcome outcome;
  if (SendsVerb(request.verb)) {
    outcome = PerformInContext(DescribePageRequest(request, where, context, control), context);
  } else if (context.lastRequest) {
    context.lastRequest->lastFault = RequestFault::kNotSent;
  }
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
