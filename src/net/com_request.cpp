#include "net/request_fault.h"
#include "net/com_request.h"

#include <curl/curl.h>

#include "net/address_parts.h"
#include "net/reply_cookies.h"
#include "net/transfer.h"

namespace vendral::net {
namespace {

// libcurl needs the target fit for a request line; the rest of the address is kept as given.
std::string UrlForTransfer(const std::string& address) {
  const auto schemeEnd = address.find("://");
  const auto pathStart = address.find('/', schemeEnd == std::string::npos ? 0 : schemeEnd + 3);
  if (pathStart == std::string::npos) return address;
  return address.substr(0, pathStart) + EncodeRequestTarget(std::string_view(address).substr(pathStart));
}

}  // namespace

std::string ComRequest(const NetContext& context, const std::string& address, ComRequestArguments& arguments) {
  if (arguments.method.empty()) arguments.method = "GET";
  if (arguments.referer.empty()) arguments.referer = address;
  if (HasControlCharacter(address) || HasControlCharacter(arguments.referer) || HasControlCharacter(arguments.cookies) ||
      HasControlCharacter(arguments.proxy))
    return {};

  TransferRequest transfer;
  transfer.url = UrlForTransfer(address);
  transfer.method = arguments.method;
  transfer.caFile = context.caFile;
  transfer.maxBodyBytes = context.maxBodyBytes;
  transfer.followRedirects = true;
  transfer.proxy = arguments.proxy;
  if (!arguments.proxy.empty() && !arguments.proxyUser.empty()) {
    transfer.proxyUser = arguments.proxyUser;
    transfer.proxyPassword = arguments.proxyPassword;
  }
  const int seconds = arguments.timeoutSeconds != 0 ? arguments.timeoutSeconds : kComRequestStageSeconds;
  const auto stage = seconds * context.secondLength;
  transfer.connectLimit = stage;
  transfer.stallLimit = stage;
  // The four stages (name resolution, connection, sending, receiving) each have the limit; the whole
  // request gets their sum, so a server that trickles a byte now and then cannot hold it for ever.
  TransferControl control;
  control.deadline = std::chrono::steady_clock::now() + kComRequestStages * stage;
  control.cancel = context.cancel.get();

  transfer.headerLines = {"Referer: " + arguments.referer, std::string("Accept: ") + kComAccept, "Accept-Language: zh-cn",
                          "Content-Type: application/x-www-form-urlencoded"};
  if (!arguments.cookies.empty()) transfer.headerLines.push_back("Cookie: " + arguments.cookies);
  if (!arguments.postData.empty()) transfer.body = arguments.postData;

  TransferOutcome outcome = PerformTransfer(transfer, control, context.connections.get());
  if (context.lastRequest) context.lastRequest->lastFault = ClassifyTransfer(outcome);
  if (outcome.curlCode != CURLE_OK || outcome.bodyTooLarge || outcome.timedOut || outcome.abandoned) return {};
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
