#include "net/guarded_fetch.h"

#include <algorithm>
#include <memory>

#include "net/address_parts.h"
#include "net/cookie_store.h"
#include "net/page_client.h"
#include "net/reply_cookies.h"
#include "net/request_thread.h"
#include "net/transfer.h"
#include "text/gbk_codec.h"
#include "text/text_between.h"

namespace vendral::net {
namespace {

bool Contains(std::string_view text, std::string_view word) { return text::FindMarker(text, word) != std::string_view::npos; }

std::string WithoutBlanks(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

}  // namespace

GuardedAnswer RunGuardedFetch(const std::string& address, const GuardedFetchArguments& order, const NetContext& context,
                              TransferAbort* abort) {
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
  if (!Contains(headers, "Accept: ")) headers += kGuardedAcceptLine;
  if (!Contains(headers, "Referer: ")) headers += "Referer: " + address + "\r\n";
  if (!Contains(headers, "Accept-Language: ")) headers += kAcceptLanguageLine;
  // The Cookie line is added to the request on its own, ahead of the header text.
  if (callerCookies) transfer.headerLines.push_back("Cookie: " + order.cookies);
  if (method == "post" && !order.postData.empty()) {
    if (!Contains(headers, "Content-Type: ")) headers += kFormContentTypeLine;
    headers += "Content-Length: " + std::to_string(order.postData.size()) + "\r\n";
    transfer.body = order.postData;
  }
  for (std::string_view line : HeaderLines(headers)) transfer.headerLines.emplace_back(line);

  TransferOutcome outcome = PerformTransfer(transfer, abort);
  if (outcome.abandoned || outcome.bodyTooLarge) return answer;

  const bool wantHeaders = order.returnedHeaders.has_value();
  const bool wantCookies = order.returnedCookies.has_value();
  if (wantHeaders || wantCookies || order.useCookieStore) {
    std::string headerText = outcome.responded && outcome.headerBlock.size() < kHeaderBufferChars
                                 ? std::move(outcome.headerBlock)
                                 : std::string(kHeaderBufferChars, ' ');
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
  using Clock = std::chrono::steady_clock;
  const int seconds = arguments.timeoutSeconds != 0 ? arguments.timeoutSeconds : kGuardedFetchDefaultSeconds;
  const auto limit = seconds * context.secondLength;

  // The worker gets copies of everything it needs; its answer lives in state the caller reads only
  // after the worker has ended.
  auto answer = std::make_shared<GuardedAnswer>();
  NetContext workerContext = context;
  workerContext.pump = nullptr;
  RequestThread worker(context.workers, [answer, address, order = arguments, workerContext](TransferAbort& abort) {
    *answer = RunGuardedFetch(address, order, workerContext, &abort);
  });

  bool ended = false;
  if (arguments.keepWindowAlive && context.pump) {
    // Each round of events starts a new full period; only a quiet period of the whole limit ends the wait.
    auto periodStart = Clock::now();
    for (;;) {
      ended = worker.WaitEnded(std::min(periodStart + limit, Clock::now() + kPumpInterval));
      const bool events = context.pump();
      if (ended) break;
      if (events)
        periodStart = Clock::now();
      else if (Clock::now() - periodStart >= limit)
        break;
    }
  } else {
    ended = worker.WaitEnded(Clock::now() + limit);
  }
  if (!ended) {
    worker.GiveUp();
    return {};
  }
  if (!answer->finished) return {};
  if (arguments.returnedCookies) *arguments.returnedCookies = answer->cookieText;
  if (arguments.returnedHeaders) *arguments.returnedHeaders = answer->headerText;
  return std::move(answer->body);
}

std::string GuardedFetch(const NetContext& context, const std::string& address) {
  GuardedFetchArguments arguments;
  return GuardedFetch(context, address, arguments);
}

}  // namespace vendral::net
