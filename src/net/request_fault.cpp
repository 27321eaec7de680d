/*
 * Turns a finished transfer into a RequestFault, checking the outcome's flags before its end kind.
 * It reads the status code from the raw header block for the 5xx test.
 */
#include "net/request_fault.h"

#include "net/transfer.h"

namespace vendral::net {

int StatusCodeOf(std::string_view headerBlock) {
  // "HTTP/1.1 503 Service Unavailable"
  const size_t blank = headerBlock.find(' ');
  if (!headerBlock.starts_with("HTTP/") || blank == std::string_view::npos) return 0;
  int status = 0;
  // Reads at most the three characters after the first blank: "HTTP/1.1 503 Service Unavailable"
  // gives 503, and any non-digit among them gives 0.
  for (size_t i = blank + 1; i < headerBlock.size() && i < blank + 4; ++i) {
    if (headerBlock[i] < '0' || headerBlock[i] > '9') return 0;
    status = status * 10 + (headerBlock[i] - '0');
  }
  return status;
}

RequestFault ClassifyTransfer(const TransferOutcome& outcome) {
  // Order matters: a cancelled transfer counts as cancelled even when it also timed out, and an
  // oversized body counts as not sent before any time-out is looked at.
  if (outcome.abandoned) return RequestFault::kCancelled;
  if (outcome.bodyTooLarge) return RequestFault::kNotSent;
  if (outcome.timedOut || outcome.stalled) return RequestFault::kTimedOut;
  switch (outcome.end) {
    case TransferEnd::kComplete:
      return StatusCodeOf(outcome.headerBlock) >= 500 ? RequestFault::kServerError : RequestFault::kNone;
    case TransferEnd::kShortBody:
      return RequestFault::kShortBody;
    case TransferEnd::kTimedOut:
      return RequestFault::kTimedOut;
    case TransferEnd::kConnectionLost:
      return RequestFault::kConnection;
    case TransferEnd::kNotStarted:
      return RequestFault::kNotSent;
    case TransferEnd::kFailed:
      break;
  }
  // A body that does not decode, a refused certificate, an unknown host: trying again the same way
  // gives the same answer.
  return outcome.responded && StatusCodeOf(outcome.headerBlock) >= 500 ? RequestFault::kServerError
                                                                       : RequestFault::kNone;
}

}  // namespace vendral::net
