#pragma once

#include <string_view>

namespace vendral::net {

struct TransferOutcome;

// How a request ended, as a caller that retries needs to know it. The request facilities keep
// their own answers (the body or their failure text); this says whether trying again may help.
enum class RequestFault {
  kNone,         // an answer arrived whole (whatever its status below 500): never retried
  kConnection,   // refused, reset, or closed before or during the answer
  kServerError,  // the server answered with a 5xx status
  kShortBody,    // the body ended before its announced length
  kTimedOut,     // the request's limit passed
  kCancelled,    // the run's stop ended it: not retried
  kNotSent,      // refused before sending (an unusable address), or a body over the cap
};

// True for the faults a later try may not meet: connection faults, 5xx answers, short bodies and
// time-outs.
constexpr bool IsTransient(RequestFault fault) {
  return fault == RequestFault::kConnection || fault == RequestFault::kServerError ||
         fault == RequestFault::kShortBody || fault == RequestFault::kTimedOut;
}

RequestFault ClassifyTransfer(const TransferOutcome& outcome);

// The status code of a raw header block's status line; 0 when there is none.
int StatusCodeOf(std::string_view headerBlock);

// Where a context's facilities note how their last request ended. One per worker: a context copy
// made for another thread gets a record of its own.
struct RequestRecord {
  RequestFault lastFault = RequestFault::kNone;
};

}  // namespace vendral::net
