#include "net/request_fault.h"

#include <curl/curl.h>

#include "net/transfer.h"

namespace vendral::net {

int StatusCodeOf(std::string_view headerBlock) {
  // "HTTP/1.1 503 Service Unavailable"
  const size_t blank = headerBlock.find(' ');
  if (!headerBlock.starts_with("HTTP/") || blank == std::string_view::npos) return 0;
  int status = 0;
  for (size_t i = blank + 1; i < headerBlock.size() && i < blank + 4; ++i) {
    if (headerBlock[i] < '0' || headerBlock[i] > '9') return 0;
    status = status * 10 + (headerBlock[i] - '0');
  }
  return status;
}

RequestFault ClassifyTransfer(const TransferOutcome& outcome) {
  if (outcome.abandoned) return RequestFault::kCancelled;
  if (outcome.bodyTooLarge) return RequestFault::kNotSent;
  if (outcome.timedOut || outcome.stalled) return RequestFault::kTimedOut;
  switch (outcome.curlCode) {
    case CURLE_OK:
      return StatusCodeOf(outcome.headerBlock) >= 500 ? RequestFault::kServerError : RequestFault::kNone;
    case CURLE_PARTIAL_FILE:
      return RequestFault::kShortBody;
    case CURLE_OPERATION_TIMEDOUT:
      return RequestFault::kTimedOut;
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SSL_CONNECT_ERROR:
      return RequestFault::kConnection;
    case CURLE_FAILED_INIT:
    case CURLE_URL_MALFORMAT:
      return RequestFault::kNotSent;
    default:
      // A body that does not decode, a refused certificate, an unknown host: trying again the same
      // way gives the same answer.
      return outcome.responded && StatusCodeOf(outcome.headerBlock) >= 500 ? RequestFault::kServerError
                                                                         : RequestFault::kNone;
  }
}

}  // namespace vendral::net
