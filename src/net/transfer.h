#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vendral::net {

class CancelToken;
class ConnectionPool;
class CookieStore;

// How long a transfer may take.
struct TransferLimits {
  std::chrono::milliseconds connect{0};  // name resolution and connection; 0 or less: the transport's own
  std::chrono::milliseconds stall{0};    // give up when no byte moved for this long; 0 or less: never
  // The whole transfer, counted from the call; none: no limit. A limit of zero or less has passed
  // at the first look, so at most the first step of the exchange happens.
  std::optional<std::chrono::milliseconds> overall;
};

// When a transfer must end whatever the network does, set by whoever runs it: a fixed end that
// several transfers can share (a page and its redirects), and the run's stop signal.
struct TransferControl {
  std::optional<std::chrono::steady_clock::time_point> deadline;  // none: no fixed end
  CancelToken* cancel = nullptr;                                  // set: ends at once when cancelled
};

// One HTTP exchange, described completely: what goes on the wire and when to give up. The request
// facilities each fill one from their own arguments; PerformTransfer carries it out. Nothing here is
// particular to the library underneath.
struct TransferRequest {
  std::string method = "GET";            // request-line verb, sent as written
  std::string url;                       // scheme, host, port and a target already fit for a request line
  std::vector<std::string> headerLines;  // extra header lines in order, without line ends; a caller's Cookie line too
  std::optional<std::string> body;       // request body; none: the request carries no body at all
  // Set: the store's cookies that match the address go out as well, ahead of the header lines.
  const CookieStore* storedCookies = nullptr;
  std::string userAgent;  // empty: no User-Agent line of our own
  std::string proxy;      // "host:port"; empty: direct, whatever the environment says
  std::string proxyUser;  // proxy credentials, used when the proxy asks for them
  std::string proxyPassword;
  std::string serverUser;  // server credentials, used when the server asks for them
  std::string serverPassword;
  bool followRedirects = false;
  std::string caFile;       // extra trust anchor (PEM); certificates are always verified
  size_t maxBodyBytes = 0;  // 0: no limit
  TransferLimits limits;
  TransferControl control;
};

// The moment the transfer must end by: the control's fixed end or the overall limit counted from
// now, whichever comes first; none when neither is set. Taken once, when the transfer starts.
inline std::optional<std::chrono::steady_clock::time_point> TransferDeadline(const TransferRequest& request) {
  const std::optional<std::chrono::steady_clock::time_point> fixed = request.control.deadline;
  if (!request.limits.overall) return fixed;
  const auto limitEnd = std::chrono::steady_clock::now() + *request.limits.overall;
  return fixed ? std::min(*fixed, limitEnd) : limitEnd;
}

// How the exchange itself ended, apart from the stops that TransferOutcome flags.
enum class TransferEnd {
  kComplete,        // the whole answer arrived
  kNotStarted,      // the request could not be prepared, or its address is malformed
  kConnectionLost,  // refused, reset, or closed before or during the answer (a TLS handshake included)
  kShortBody,       // the body ended before its announced length
  kTimedOut,        // the connect limit passed
  kFailed,          // anything else: an unknown host, a refused certificate, a body that does not decode
};

// What came back. The body and header block hold what arrived even when the transfer failed.
struct TransferOutcome {
  TransferEnd end = TransferEnd::kComplete;
  bool responded = false;     // a status line arrived
  bool bodyTooLarge = false;  // the body passed maxBodyBytes and was cut off
  bool abandoned = false;     // stopped through the cancel token
  bool timedOut = false;      // stopped by the deadline or the overall limit
  bool stalled = false;       // stopped by the stall or connect limit
  std::string headerBlock;    // raw header block of the last response: status line to the empty line
  std::string body;
};

// Runs the exchange on the calling thread over a session borrowed from `pool` (a kept connection
// when one to the same host and port is open; a kept connection that turns out dead before any
// answer byte is replaced by a new one and the request sent there). A null pool gives the transfer
// a session of its own. Ends at the earlier of the control's deadline and the overall limit. Never
// throws.
TransferOutcome PerformTransfer(const TransferRequest& request, ConnectionPool* pool);

}  // namespace vendral::net
