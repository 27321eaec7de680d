#include "net/com_request.h"

#include "net/address_parts.h"
#include "net/context_transfer.h"
#include "net/reply_cookies.h"

namespace vendral::net {
namespace {

// The target is made fit for a request line; the rest of the address is kept as given.
std::string UrlForTransfer(const std::string& address) {
  const auto schemeEnd = address.find("://");
  const auto pathStart = address.find('/', schemeEnd == std::string::npos ? 0 : schemeEnd + 3);
  if (pathStart == std::string::npos) return address;
  return address.substr(0, pathStart) + EncodeRequestTarget(std::string_view(address).substr(pathStart));
}

// Each of the four stages (name resolution, connection, sending, receiving) has the limit, 15 seconds
// when 0 is given; the whole request gets their sum, so a server that trickles a byte now and then
// cannot hold it for ever.
TransferLimits ComRequestLimits(int seconds, const NetContext& context) {
  const auto stage = (seconds != 0 ? seconds : kComRequestStageSeconds) * context.secondLength;
  TransferLimits limits;
  limits.connect = stage;
  limits.stall = stage;
  limits.overall = kComRequestStages * stage;
  return limits;
}

// The fixed header lines in their order; the caller's cookie text, when there is one, goes last.
std::vector<std::string> ComHeaderLines(const ComRequestArguments& arguments) {
  std::vector<std::string> lines = {"Referer: " + arguments.referer, std::string("Accept: ") + kComAccept,
                                    "Accept-Language: zh-cn", "Content-Type: application/x-www-form-urlencoded"};
  if (!arguments.cookies.empty()) lines.push_back("Cookie: " + arguments.cookies);
  return lines;
}

// An empty method is GET and an empty referer the address; the caller sees both filled in.
void FillInMethodAndReferer(const std::string& address, ComRequestArguments& arguments) {
  if (arguments.method.empty()) arguments.method = "GET";
  if (arguments.referer.empty()) arguments.referer = address;
}

// The request object's description: the method as given, a body whenever there is data, redirects
// followed, the proxy for every scheme (with its credentials when both are given), no stored cookies.
TransferRequest DescribeComRequest(const std::string& address, const ComRequestArguments& arguments,
                                   const NetContext& context) {
  TransferRequest transfer = ContextTransfer(context);
  transfer.method = arguments.method;
  transfer.url = UrlForTransfer(address);
  transfer.headerLines = ComHeaderLines(arguments);
  if (!arguments.postData.empty()) transfer.body = arguments.postData;
  transfer.proxy = arguments.proxy;
  if (!arguments.proxy.empty() && !arguments.proxyUser.empty()) {
    transfer.proxyUser = arguments.proxyUser;
    transfer.proxyPassword = arguments.proxyPassword;
  }
  transfer.followRedirects = true;
  transfer.limits = ComRequestLimits(arguments.timeoutSeconds, context);
  return transfer;
}

}  // namespace

std::string ComRequest(const NetContext& context, const std::string& address, ComRequestArguments& arguments) {
  FillInMethodAndReferer(address, arguments);
  if (HasControlCharacter(address) || HasControlCharacter(arguments.referer) ||
      HasControlCharacter(arguments.cookies) || HasControlCharacter(arguments.proxy))
    return {};

  TransferOutcome outcome = PerformInContext(DescribeComRequest(address, arguments, context), context);
  if (outcome.end != TransferEnd::kComplete || outcome.bodyTooLarge || outcome.timedOut || outcome.abandoned) return {};
  if (arguments.returnedCookies) {
    // The object's header text leaves out the status line.
    const auto firstLineEnd = outcome.headerBlock.find("\r\n");
    const std::string_view headerText = firstLineEnd == std::string::npos
                                            ? std::string_view()
                                            : std::string_view(outcome.headerBlock).substr(firstLineEnd + 2);
    AppendReplyCookies(headerText, "Set-Cookie", *arguments.returnedCookies);
  }
  return std::move(outcome.body);
}

std::string ComRequest(const NetContext& context, const std::string& address) {
  ComRequestArguments arguments;
  return ComRequest(context, address, arguments);
}

}  // namespace vendral::net
