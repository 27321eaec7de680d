#include "net/timed_request.h"

#include "net/code_page_conversion.h"
#include "net/page_client.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::net {

using namespace text::literals;

const std::string& TimedRequestTimeoutMessage() {
  return "超时返回，指定网站不能访问，或者你的网络出现问题，你可以把参数中的＂超时返回＂的值设置长一些。"_gbk;
}

namespace {

// Method 1 is POST, anything else GET.
const char* TimedRequestVerb(int method) {
  return method == 1 ? "POST" : "GET";
}

// The limit: 60 seconds when none is given.
std::chrono::milliseconds TimedRequestLimit(const TimedRequestArguments& arguments, const NetContext& context) {
  // With no time-out given and a 1000 ms second this is 60000 ms; a test's 10 ms second gives 600
  // ms.
  return arguments.timeoutSeconds.value_or(kTimedRequestDefaultSeconds) * context.secondLength;
}

PageExchange TimedRequestExchange(const std::string& address, const TimedRequestArguments& arguments) {
  PageExchange exchange;
  exchange.address = address;
  exchange.verb = TimedRequestVerb(arguments.method);
  exchange.proxy = arguments.proxy;
  exchange.headers = arguments.headers;
  exchange.postData = arguments.postData;
  exchange.cookies = arguments.cookies;
  exchange.followRedirects = arguments.followRedirects;
  return exchange;
}

}  // namespace

std::string TimedRequest(const NetContext& context, std::string& address, TimedRequestArguments& arguments) {
  // A blank address sends nothing and returns empty text rather than the time-out message.
  if (text::TrimBlanks(address).empty()) return {};
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) address = "http://" + address;

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto limit = TimedRequestLimit(arguments, context);
  // A limit of zero or less has passed before any answer could come, so nothing is sent.
  if (limit.count() <= 0) return TimedRequestTimeoutMessage();

  TransferControl control;
  control.deadline = start + limit;
  control.cancel = context.cancel.get();
  PageOutcome outcome = RunPageRequest(TimedRequestExchange(address, arguments), context, control);
  // An answer that completes just as the limit passes counts as too late.
  if (outcome.timedOut || Clock::now() >= *control.deadline) return TimedRequestTimeoutMessage();
  // No answer without a time-out means the run was cancelled, which gives empty text.
  if (!outcome.answer) return {};

  PageAnswer& reply = *outcome.answer;
  if (arguments.returnedHeaders) *arguments.returnedHeaders = reply.headerText;
  if (arguments.returnedCookies) *arguments.returnedCookies = reply.cookies;
  // Headers and cookies are handed out before any conversion, and only conversion 1 or 2 changes
  // the body.
  if (arguments.conversion != 1 && arguments.conversion != 2) return std::move(reply.body);
  const text::TraditionalToSimplified simplifier;
  return CodePageConversion(reply.body, arguments.conversion, simplifier);
}

std::string TimedRequest(const NetContext& context, std::string& address) {
  TimedRequestArguments arguments;
  return TimedRequest(context, address, arguments);
}

}  // namespace vendral::net
