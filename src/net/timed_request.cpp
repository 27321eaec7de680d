#include "net/timed_request.h"

#include <algorithm>
#include <memory>

#include "net/code_page_conversion.h"
#include "net/page_client.h"
#include "net/request_thread.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::net {

using namespace text::literals;

const std::string& TimedRequestTimeoutMessage() {
  return "超时返回，指定网站不能访问，或者你的网络出现问题，你可以把参数中的＂超时返回＂的值设置长一些。"_gbk;
}

std::string TimedRequest(const NetContext& context, std::string& address, TimedRequestArguments& arguments) {
  if (text::TrimBlanks(address).empty()) return {};
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) address = "http://" + address;

  PageExchange exchange;
  exchange.address = address;
  exchange.verb = arguments.method == 1 ? "POST" : "GET";
  exchange.proxy = arguments.proxy;
  exchange.headers = arguments.headers;
  exchange.postData = arguments.postData;
  exchange.cookies = arguments.cookies;
  exchange.followRedirects = arguments.followRedirects;

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto limit = arguments.timeoutSeconds.value_or(kTimedRequestDefaultSeconds) * context.secondLength;
  // A limit of zero has passed before any worker could answer, so none is started.
  if (limit.count() <= 0) return TimedRequestTimeoutMessage();

  // The worker owns its copy of the request and writes its answer here; the caller reads it only
  // after the worker has ended, and never once it has given up.
  auto answer = std::make_shared<std::optional<PageAnswer>>();
  NetContext workerContext = context;
  workerContext.pump = nullptr;  // the caller's event loop stays with the caller
  RequestThread worker(context.workers, [answer, exchange, workerContext](TransferAbort& abort) {
    *answer = RunPageRequest(exchange, workerContext, &abort);
  });

  bool ended = false;
  bool timedOut = false;
  while (!ended && !timedOut) {
    auto until = start + limit;
    if (context.pump) until = std::min(until, Clock::now() + kPumpInterval);
    ended = worker.WaitEnded(until);
    // A worker that ends just as the limit passes counts as too late.
    timedOut = Clock::now() - start >= limit;
    if (context.pump) context.pump();
  }
  if (timedOut) {
    worker.GiveUp();
    return TimedRequestTimeoutMessage();
  }
  if (!answer->has_value()) return {};

  PageAnswer& reply = **answer;
  if (arguments.returnedHeaders) *arguments.returnedHeaders = reply.headerText;
  if (arguments.returnedCookies) *arguments.returnedCookies = reply.cookies;
  if (arguments.conversion != 1 && arguments.conversion != 2) return std::move(reply.body);
  if (context.simplifier) return CodePageConversion(reply.body, arguments.conversion, *context.simplifier);
  const text::TraditionalToSimplified simplifier;
  return CodePageConversion(reply.body, arguments.conversion, simplifier);
}

std::string TimedRequest(const NetContext& context, std::string& address) {
  TimedRequestArguments arguments;
  return TimedRequest(context, address, arguments);
}

}  // namespace vendral::net
