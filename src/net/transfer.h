#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vendral::net {

class CancelToken;
class ConnectionPool;
class CookieStore;

// One HTTP exchange as the request facilities describe it, handed to libcurl.
struct TransferRequest {
  std::string url;                        // scheme, host, port and a target already fit for a request line
  std::string method = "GET";             // request-line verb, sent as written
  std::optional<std::string> body;        // request body; none: the request carries no body at all
  std::vector<std::string> headerLines;   // extra header lines in order, without line ends
  std::string userAgent;                  // empty: no User-Agent line of our own
  std::string proxy;                      // "host:port"; empty: direct, whatever the environment says
  std::string proxyUser;
  std::string proxyPassword;
  std::string serverUser;                 // server credentials, used when the server asks for them
  std::string serverPassword;
  bool followRedirects = false;
  const CookieStore* storedCookies = nullptr;  // set: the store's cookies that match go out as well
  std::string caFile;                     // extra trust anchor (PEM); certificates are always verified
  size_t maxBodyBytes = 0;                // 0: no limit
  std::chrono::milliseconds connectLimit{0};  // name resolution and connection; 0: libcurl's default
  std::chrono::milliseconds stallLimit{0};    // give up when no byte moved for this long; 0: never
};

// What came back. The body and header block hold what arrived even when the transfer failed.
struct TransferOutcome {
  int curlCode = 0;            // CURLcode of the transfer
  bool responded = false;      // a status line arrived
  bool bodyTooLarge = false;   // the body passed maxBodyBytes and was cut off
  bool abandoned = false;      // stopped through the cancel token
  bool timedOut = false;       // stopped by the deadline
  bool stalled = false;        // stopped by stallLimit or connectLimit
  std::string headerBlock;     // raw header block of the last response: status line to the empty line
  std::string body;
};

// When a transfer must end whatever the network does.
struct TransferControl {
  std::optional<std::chrono::steady_clock::time_point> deadline;  // none: no overall limit
  CancelToken* cancel = nullptr;                                  // set: ends at once when cancelled
};

// Runs the exchange on the calling thread over a session borrowed from `pool` (a kept connection
// when one to the same host and port is open; a kept connection that turns out dead before any
// answer byte is replaced by a new one and the request sent there). A null pool gives the transfer
// a session of its own. Never throws.
TransferOutcome PerformTransfer(const TransferRequest& request, const TransferControl& control, ConnectionPool* pool);

}  // namespace vendral::net
