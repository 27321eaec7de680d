#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vendral::loopback {

// One request as it arrived, for handlers and for tests that assert the exact bytes sent.
struct RecordedRequest {
  std::string raw;      // request line, header block and body exactly as received
  std::string method;   // "GET", "POST", ...
  std::string target;   // request target as sent: "/item.htm?id=1" or an absolute form through a proxy
  std::string version;  // "HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> headers;  // in order, names as sent
  std::string body;
  bool tls = false;
  bool tlsResumed = false;  // the TLS handshake of its connection resumed an earlier session
  uint16_t localPort = 0;   // which listening port took it
  uint64_t connection = 0;  // serial number of the connection it came on (1, 2, ... per server)

  // First header value whose name matches case-insensitively; empty optional when absent.
  std::optional<std::string> Header(const std::string& name) const;
};

// What the server does with one request. Either a structured reply, or raw bytes sent verbatim.
struct Reply {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;  // Content-Length is added unless present
  std::string body;

  std::optional<std::string> rawBytes;  // when set: sent as is, nothing added, then the connection closes

  // Fault behaviour, applied before or instead of sending.
  std::chrono::milliseconds delay{0};    // wait before answering (interruptible by Stop)
  bool resetConnection = false;          // close with RST instead of answering
  bool closeWithoutReply = false;        // close cleanly without answering
  size_t truncateBodyAt = SIZE_MAX;      // send headers announcing the full length, then only this many body bytes
  std::chrono::milliseconds trickle{0};  // set: the head goes out at once, the body one byte per this interval
};

using Handler = std::function<Reply(const RecordedRequest&)>;

// A self-signed certificate and key made at run time (PEM), for the HTTPS listener and the clients'
// caFile. Subject/SAN cover 127.0.0.1 and localhost.
struct TlsIdentity {
  std::string certificatePem;
  std::string privateKeyPem;
  static TlsIdentity MakeSelfSigned();
  // Writes the certificate to `path`; false on failure.
  bool WriteCertificate(const std::string& path) const;
};

struct ServerOptions {
  uint16_t httpPort = 0;                   // 0: a free port on 127.0.0.1
  std::optional<uint16_t> httpsPort;       // set (0 = free port) to also listen with TLS
  std::optional<TlsIdentity> tlsIdentity;  // required when httpsPort is set
  bool keepAlive = true;                   // serve several requests on one connection
  // Simulated network round trip, charged in the connection's own thread: a new connection waits
  // one before its first request is read (the TCP handshake), a TLS handshake one more, and every
  // answer one. Zero: answers go out at once.
  std::chrono::milliseconds roundTrip{0};
};

// An HTTP/1.1 server on 127.0.0.1 only, one thread per connection. Records every request. Start()
// binds and returns false with `Error()` set when it cannot. Stop() (and the destructor) end every
// connection, including delayed replies, and join all threads.
class LoopbackServer {
 public:
  LoopbackServer(Handler handler, ServerOptions options = {});
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool Start();
  void Stop();
  std::string Error() const;

  uint16_t HttpPort() const;
  uint16_t HttpsPort() const;  // 0 when there is no TLS listener

  // Copies of every request received so far, in arrival order; ClearRequests() forgets them.
  std::vector<RecordedRequest> Requests() const;
  void ClearRequests();
  // How many connections were accepted since Start() (ClearRequests() leaves this alone).
  uint64_t ConnectionCount() const;

  // For tests that must not guess how long the other side takes: each waits until its condition
  // holds and returns true, or returns false once `limit` has passed.
  // At least `count` requests recorded since Start() or the last ClearRequests().
  bool WaitForRequests(size_t count, std::chrono::milliseconds limit) const;
  // The server has closed connection number `connection` (RecordedRequest::connection).
  bool WaitForClosedConnection(uint64_t connection, std::chrono::milliseconds limit) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vendral::loopback
