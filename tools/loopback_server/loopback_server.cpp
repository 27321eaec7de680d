#include "loopback_server/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>

namespace vendral::loopback {
namespace {

// A request whose header block grows past this is answered with 431 and the connection closed.
constexpr size_t kMaxHeaderBytes = 1 << 20;
// Cap on a decoded body; a larger Content-Length, or chunks adding up past it, makes ReadRequest
// return kTooLarge.
constexpr size_t kMaxBodyBytes = size_t{512} << 20;

// ASCII case-insensitive equality; the cast to unsigned char keeps std::tolower defined for bytes
// above 127.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Plain sliding search, e.g. "gzip, Chunked" contains "chunked"; an empty word matches at position
// 0.
bool ContainsIgnoreCase(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return false;
  for (size_t i = 0; i + word.size() <= text.size(); ++i)
    if (EqualsIgnoreCase(text.substr(i, word.size()), word)) return true;
  return false;
}

// Strips only spaces and tabs; e.g. "  ab " gives first 2, last 3, length 2, "ab"; an all-blank
// input gives an empty string.
std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Linear scan that returns a copy of the first match, so later duplicates of a header are ignored.
std::optional<std::string> FindHeader(const std::vector<std::pair<std::string, std::string>>& headers,
                                      std::string_view name) {
  for (const auto& [key, value] : headers)
    if (EqualsIgnoreCase(key, name)) return value;
  return std::nullopt;
}

// Plain socket or TLS session over it; reads and writes never raise SIGPIPE (blocked per thread).
class Stream {
 public:
  // Neither the descriptor nor the SSL object is owned; Serve frees and closes them after the
  // stream is done.
  Stream(int fd, SSL* ssl) : fd_(fd), ssl_(ssl) {}

  // Appends what arrives to `buffer`; false at end of stream or on error.
  bool ReadMore(std::string& buffer) {
    char chunk[16384];
    for (;;) {
      // Returns after the first successful read, so callers loop until their condition holds;
      // EINTR is retried only on a plain socket, and any SSL_read result of zero or less counts as
      // end of stream.
      const long got = ssl_ ? SSL_read(ssl_, chunk, sizeof chunk) : ::recv(fd_, chunk, sizeof chunk, 0);
      if (got > 0) {
        buffer.append(chunk, static_cast<size_t>(got));
        return true;
      }
      if (!ssl_ && got < 0 && errno == EINTR) continue;
      return false;
    }
  }

  // Loops over partial writes; a TLS write is capped at 1 GiB per call because SSL_write takes an
  // int length.
  bool WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
      long sent = 0;
      if (ssl_) {
        sent = SSL_write(ssl_, bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), 1 << 30)));
      } else {
        sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
      }
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
  }

 private:
  int fd_;
  SSL* ssl_;
};

// kRequest: one full request parsed; kClosed: the peer went away or a read or write failed;
// kTooLarge: a header or body limit was exceeded.
enum class ReadOutcome { kRequest, kClosed, kTooLarge };

// Reads one request from `stream`, leaving any bytes of a following request in `pending`.
// Answers "Expect: 100-continue" so clients do not stall before sending the body.
ReadOutcome ReadRequest(Stream& stream, std::string& pending, RecordedRequest& request) {
  size_t headerEnd;
  while ((headerEnd = pending.find("\r\n\r\n")) == std::string::npos) {
    // The limit is checked before each read, so the buffer can pass it by up to one read chunk
    // before the request is rejected.
    if (pending.size() > kMaxHeaderBytes) return ReadOutcome::kTooLarge;
    if (!stream.ReadMore(pending)) return ReadOutcome::kClosed;
  }
  // The view stops before the blank line, so every line in it, including the last, is a request or
  // header line.
  const std::string_view head(pending.data(), headerEnd);
  const auto lineEnd = head.find("\r\n");
  // With no CRLF in the head, lineEnd is npos and the whole head is taken as the request line.
  const std::string_view requestLine = head.substr(0, lineEnd);
  const auto firstSpace = requestLine.find(' ');
  const auto lastSpace = requestLine.rfind(' ');
  request.method = std::string(requestLine.substr(0, firstSpace));
  // Target and version are set only when two distinct spaces exist; e.g. "GET /a HTTP/1.1" gives
  // firstSpace 3, lastSpace 6, target substr(4, 2) = "/a". A line with one space leaves both
  // empty.
  if (firstSpace != std::string_view::npos && lastSpace > firstSpace) {
    request.target = std::string(requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1));
    request.version = std::string(requestLine.substr(lastSpace + 1));
  }
  size_t position = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
  while (position < head.size()) {
    auto next = head.find("\r\n", position);
    if (next == std::string_view::npos) next = head.size();
    const std::string_view line = head.substr(position, next - position);
    // A line without a colon is kept with an empty value; the name is kept untrimmed and only the
    // value is trimmed.
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
      request.headers.emplace_back(std::string(line), std::string());
    else
      request.headers.emplace_back(std::string(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    // After the last line this passes head.size(), which ends the loop.
    position = next + 2;
  }

  // Offset just past the bytes this request has used so far; everything after it belongs to the
  // next request.
  size_t end = headerEnd + 4;
  auto need = [&](size_t size) {
    while (pending.size() < size)
      if (!stream.ReadMore(pending)) return false;
    return true;
  };
  const auto transferEncoding = request.Header("Transfer-Encoding");
  const auto contentLength = request.Header("Content-Length");
  // Chunked framing takes precedence over Content-Length when both are present.
  const bool chunked = transferEncoding && ContainsIgnoreCase(*transferEncoding, "chunked");
  // 100 Continue is sent only when a body will follow, and only before any of the body is read.
  if ((chunked || (contentLength && *contentLength != "0")) && request.Header("Expect") &&
      ContainsIgnoreCase(*request.Header("Expect"), "100-continue")) {
    if (!stream.WriteAll("HTTP/1.1 100 Continue\r\n\r\n")) return ReadOutcome::kClosed;
  }
  if (chunked) {
    for (;;) {
      size_t sizeEnd;
      while ((sizeEnd = pending.find("\r\n", end)) == std::string::npos)
        if (!stream.ReadMore(pending)) return ReadOutcome::kClosed;
      // The size is hex read from the start of the size line; parsing stops at the first non-hex
      // character, so "1a;ext" gives 26.
      const size_t chunkSize = std::strtoull(pending.c_str() + end, nullptr, 16);
      end = sizeEnd + 2;
      if (chunkSize == 0) {
        // Trailer lines, if any, up to the empty line.
        for (;;) {
          size_t trailerEnd;
          while ((trailerEnd = pending.find("\r\n", end)) == std::string::npos)
            if (!stream.ReadMore(pending)) return ReadOutcome::kClosed;
          // A CRLF found right at `end` is the empty line that closes the trailers.
          const bool last = trailerEnd == end;
          end = trailerEnd + 2;
          if (last) break;
        }
        break;
      }
      // Checked before reading the chunk data, so an oversized chunk is refused without buffering
      // it.
      if (request.body.size() + chunkSize > kMaxBodyBytes) return ReadOutcome::kTooLarge;
      // The chunk data and the two bytes after it must be buffered; those two bytes are skipped,
      // not copied into the body.
      if (!need(end + chunkSize + 2)) return ReadOutcome::kClosed;
      request.body.append(pending, end, chunkSize);
      end += chunkSize + 2;
    }
  } else if (contentLength) {
    // Decimal; a value with no leading digits parses as 0 and yields an empty body.
    const size_t length = std::strtoull(contentLength->c_str(), nullptr, 10);
    if (length > kMaxBodyBytes) return ReadOutcome::kTooLarge;
    if (!need(end + length)) return ReadOutcome::kClosed;
    request.body.assign(pending, end, length);
    end += length;
  }
  // raw holds exactly the consumed bytes, while pending keeps any pipelined bytes for the next
  // call.
  request.raw.assign(pending, 0, end);
  pending.erase(0, end);
  return ReadOutcome::kRequest;
}

// Handler headers go out verbatim and in order. Content-Length is added with the full body size,
// even when the body is truncated or the method is HEAD, unless the handler set Content-Length or
// Transfer-Encoding. Connection: close is added only when closing and the handler set no
// Connection header.
std::string ReplyHead(const Reply& reply, size_t bodySize, bool closeAfter) {
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
  for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
  if (!FindHeader(reply.headers, "Content-Length") && !FindHeader(reply.headers, "Transfer-Encoding"))
    head += "Content-Length: " + std::to_string(bodySize) + "\r\n";
  if (closeAfter && !FindHeader(reply.headers, "Connection")) head += "Connection: close\r\n";
  return head + "\r\n";
}

}  // namespace

std::optional<std::string> RecordedRequest::Header(const std::string& name) const {
  return FindHeader(headers, name);
}

struct LoopbackServer::Impl {
  // Entries live in a std::list so the reference Serve holds stays valid while other entries are
  // added or erased.
  struct Connection {
    int fd = -1;  // -1 once the connection thread has closed it
    bool tls = false;
    uint16_t localPort = 0;
    uint64_t serial = 0;
    // Set under the mutex as Serve's last step; ReapFinished then joins and erases the entry.
    bool finished = false;
    std::thread thread;
  };

  // Called concurrently from every connection thread.
  Handler handler;
  ServerOptions options;
  // Shared by all TLS connections; freed only in the destructor, after every thread has been
  // joined.
  SSL_CTX* tlsContext = nullptr;

  mutable std::mutex mutex;  // guards every member below
  // Notified by Stop; Wait and the accept retry pause sleep on it.
  std::condition_variable stopSignal;
  mutable std::condition_variable changed;  // a request was recorded or a connection closed
  bool started = false;
  // Once set it is never cleared, so a stopped server stays stopped.
  bool stopping = false;
  std::string error;
  int httpFd = -1;
  int httpsFd = -1;
  uint16_t httpPort = 0;
  uint16_t httpsPort = 0;
  std::vector<RecordedRequest> requests;
  uint64_t connectionsAccepted = 0;
  // Serials of closed connections; never cleared, so WaitForClosedConnection can succeed long
  // after the close.
  std::set<uint64_t> connectionsClosed;
  std::list<Connection> connections;
  std::vector<std::thread> acceptThreads;

  bool Listen(uint16_t port, int& fd, uint16_t& boundPort);
  bool MakeTlsContext();
  void AcceptLoop(int listenFd, bool tls, uint16_t localPort);
  void ReapFinished();
  void Serve(Connection& connection);
  // Waits `delay` unless Stop() comes first; true when the full delay passed.
  bool Wait(std::chrono::milliseconds delay);
  // Charges one simulated round trip; false when Stop() came first.
  bool WaitRoundTrip() { return options.roundTrip.count() <= 0 || Wait(options.roundTrip); }
};

// Called from Start with the mutex held. It binds to loopback only; port 0 lets the kernel choose,
// and getsockname reads back the chosen port.
bool LoopbackServer::Impl::Listen(uint16_t port, int& fd, uint16_t& boundPort) {
  fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
    error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    ::close(fd);
    fd = -1;
    return false;
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  boundPort = ntohs(address.sin_port);
  return true;
}

bool LoopbackServer::Impl::MakeTlsContext() {
  if (!options.tlsIdentity) {
    error = "an HTTPS port needs a TLS identity";
    return false;
  }
  // The context is kept even if a later step fails; the destructor frees it.
  tlsContext = SSL_CTX_new(TLS_server_method());
  BIO* certBio = BIO_new_mem_buf(options.tlsIdentity->certificatePem.data(),
                                 static_cast<int>(options.tlsIdentity->certificatePem.size()));
  BIO* keyBio = BIO_new_mem_buf(options.tlsIdentity->privateKeyPem.data(),
                                static_cast<int>(options.tlsIdentity->privateKeyPem.size()));
  X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
  EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
  // SSL_CTX_use_certificate and SSL_CTX_use_PrivateKey take their own references, so the local
  // cert and key are freed just below either way.
  const bool ok = tlsContext && cert && key && SSL_CTX_use_certificate(tlsContext, cert) == 1 &&
                  SSL_CTX_use_PrivateKey(tlsContext, key) == 1 && SSL_CTX_check_private_key(tlsContext) == 1;
  X509_free(cert);
  EVP_PKEY_free(key);
  BIO_free(certBio);
  BIO_free(keyBio);
  if (!ok) error = "the TLS identity cannot be used";
  return ok;
}

// Thread objects are moved out under the lock and joined after it is released, so other threads
// are not held up during the joins.
void LoopbackServer::Impl::ReapFinished() {
  std::vector<std::thread> done;
  {
    std::lock_guard lock(mutex);
    for (auto it = connections.begin(); it != connections.end();) {
      if (it->finished) {
        done.push_back(std::move(it->thread));
        it = connections.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& thread : done) thread.join();
}

// One loop per listener, each in its own thread; finished connections are reaped after every
// accept attempt, and `stopping` is read under the lock.
void LoopbackServer::Impl::AcceptLoop(int listenFd, bool tls, uint16_t localPort) {
  for (;;) {
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0 && errno == EINTR) continue;
    ReapFinished();
    std::unique_lock lock(mutex);
    if (stopping) {
      // A socket accepted while stopping is closed at once and gets no serial.
      if (fd >= 0) ::close(fd);
      return;
    }
    if (fd < 0) {
      // Out of descriptors or an aborted handshake: try again shortly rather than spin.
      stopSignal.wait_for(lock, std::chrono::milliseconds(10));
      continue;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    Connection& connection = connections.emplace_back();
    connection.fd = fd;
    connection.tls = tls;
    connection.localPort = localPort;
    // Serials start at 1 and match RecordedRequest::connection.
    connection.serial = ++connectionsAccepted;
    // fd and the other fields are set before the thread starts, so Serve can read them without
    // locking.
    connection.thread = std::thread([this, &connection] { Serve(connection); });
  }
}

// The predicate is checked first, so this returns false at once if Stop already ran; spurious
// wakeups are re-checked.
bool LoopbackServer::Impl::Wait(std::chrono::milliseconds delay) {
  std::unique_lock lock(mutex);
  return !stopSignal.wait_for(lock, delay, [this] { return stopping; });
}

void LoopbackServer::Impl::Serve(Connection& connection) {
  // A peer that hangs up while we write must not kill the process; writes then fail with EPIPE.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

  // Read once; connection.fd is written only at the end of this method, under the lock.
  const int fd = connection.fd;  // stays open until this thread closes it below
  SSL* ssl = nullptr;
  bool reset = false;
  // The first round trip stands for the TCP handshake; a TLS connection pays a second one before
  // SSL_accept.
  bool handshaken = WaitRoundTrip();
  if (handshaken && connection.tls) {
    ssl = SSL_new(tlsContext);
    SSL_set_fd(ssl, fd);
    handshaken = WaitRoundTrip() && SSL_accept(ssl) == 1;
  }
  Stream stream(fd, ssl);
  std::string pending;
  // One iteration per request; it never runs if either handshake step failed.
  while (handshaken) {
    RecordedRequest request;
    const ReadOutcome outcome = ReadRequest(stream, pending, request);
    if (outcome == ReadOutcome::kTooLarge) {
      stream.WriteAll("HTTP/1.1 431 Request Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      break;
    }
    if (outcome == ReadOutcome::kClosed) break;
    request.tls = connection.tls;
    request.localPort = connection.localPort;
    request.connection = connection.serial;
    request.tlsResumed = ssl && SSL_session_reused(ssl) == 1;
    {
      std::lock_guard lock(mutex);
      // Recorded before the handler runs, so WaitForRequests can return while the reply is still
      // being prepared or delayed.
      requests.push_back(request);
    }
    changed.notify_all();

    Reply reply;
    // Any exception from the handler becomes a 500 with an empty body.
    try {
      reply = handler(request);
    } catch (...) {
      reply = Reply{};
      reply.status = 500;
      reply.reason = "Internal Server Error";
    }
    // The answer's round trip, then the reply's own delay; a Stop during either ends the
    // connection without an answer.
    if (!WaitRoundTrip() || (reply.delay.count() > 0 && !Wait(reply.delay))) break;
    // The reset itself happens at close time through SO_LINGER below.
    if (reply.resetConnection) {
      reset = true;
      break;
    }
    if (reply.closeWithoutReply) break;
    // Raw bytes go out whole, and the connection closes whether or not the write succeeded.
    if (reply.rawBytes) {
      stream.WriteAll(*reply.rawBytes);
      break;
    }

    // The client asked to close when its Connection header contains "close", or when it speaks
    // HTTP/1.0 without asking for keep-alive.
    const bool clientCloses =
        (request.Header("Connection") && ContainsIgnoreCase(*request.Header("Connection"), "close")) ||
        (request.version == "HTTP/1.0" &&
         !(request.Header("Connection") && ContainsIgnoreCase(*request.Header("Connection"), "keep-alive")));
    const auto replyConnection = FindHeader(reply.headers, "Connection");
    // The default truncateBodyAt of SIZE_MAX never truncates.
    const bool truncated = reply.truncateBodyAt < reply.body.size();
    const bool closeAfter = !options.keepAlive || clientCloses || truncated ||
                            (replyConnection && ContainsIgnoreCase(*replyConnection, "close"));
    // The head announces the full size; e.g. a 10-byte body with truncateBodyAt 4 sends
    // Content-Length: 10 and 4 body bytes, then closes.
    std::string bytes = ReplyHead(reply, reply.body.size(), closeAfter);
    const size_t headSize = bytes.size();
    // A HEAD request gets only the head, still announcing the full body length.
    if (request.method != "HEAD") bytes.append(reply.body, 0, std::min(reply.truncateBodyAt, reply.body.size()));
    if (reply.trickle.count() > 0) {
      // The head goes out at once, the body a byte at a time.
      bool written = stream.WriteAll(std::string_view(bytes).substr(0, headSize));
      // Each body byte waits one trickle interval first, so a Stop ends the trickle early.
      for (size_t at = headSize; written && at < bytes.size(); ++at)
        written = Wait(reply.trickle) && stream.WriteAll(std::string_view(bytes).substr(at, 1));
      if (!written) break;
    } else if (!stream.WriteAll(bytes)) {
      break;
    }
    if (closeAfter) break;
  }

  if (ssl) {
    // close_notify is sent only after a completed handshake and never on a deliberate reset.
    if (handshaken && !reset) SSL_shutdown(ssl);
    SSL_free(ssl);
  }
  std::lock_guard lock(mutex);
  if (reset) {
    // Zero linger turns close() into a TCP reset.
    const linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  }
  ::close(fd);
  // Lets Stop skip shutting down a socket that is already closed.
  connection.fd = -1;
  connection.finished = true;
  connectionsClosed.insert(connection.serial);
  // Wakes WaitForClosedConnection callers.
  changed.notify_all();
}

// Nothing is bound until Start.
LoopbackServer::LoopbackServer(Handler handler, ServerOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->handler = std::move(handler);
  impl_->options = std::move(options);
}

LoopbackServer::~LoopbackServer() {
  // Stop joins every thread before the TLS context they use is freed.
  Stop();
  if (impl_->tlsContext) SSL_CTX_free(impl_->tlsContext);
}

// `started` is set even when binding fails, so a failed Start cannot be retried. Error() then
// holds the reason, and the HTTP listener is closed again if the HTTPS setup fails. The accept
// threads start while the lock is held; they take it only after accept returns.
bool LoopbackServer::Start() {
  Impl& impl = *impl_;
  std::lock_guard lock(impl.mutex);
  if (impl.started) {
    impl.error = "the server was already started";
    return false;
  }
  impl.started = true;
  if (!impl.Listen(impl.options.httpPort, impl.httpFd, impl.httpPort)) return false;
  // A set httpsPort, even 0, enables the TLS listener.
  if (impl.options.httpsPort) {
    if (!impl.MakeTlsContext() || !impl.Listen(*impl.options.httpsPort, impl.httpsFd, impl.httpsPort)) {
      ::close(impl.httpFd);
      impl.httpFd = -1;
      impl.httpPort = 0;
      return false;
    }
  }
  impl.acceptThreads.emplace_back([&impl] { impl.AcceptLoop(impl.httpFd, false, impl.httpPort); });
  if (impl.httpsFd >= 0)
    impl.acceptThreads.emplace_back([&impl] { impl.AcceptLoop(impl.httpsFd, true, impl.httpsPort); });
  return true;
}

void LoopbackServer::Stop() {
  Impl& impl = *impl_;
  {
    std::lock_guard lock(impl.mutex);
    // A second Stop returns at once, since `stopping` stays set.
    if (impl.stopping) return;
    impl.stopping = true;
    // Shutting a listening socket down wakes its blocked accept().
    for (int fd : {impl.httpFd, impl.httpsFd})
      if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
  }
  impl.stopSignal.notify_all();
  // Joined outside the lock because each accept loop takes the mutex to see `stopping`.
  for (auto& thread : impl.acceptThreads) thread.join();
  impl.acceptThreads.clear();

  {
    std::lock_guard lock(impl.mutex);
    for (int* fd : {&impl.httpFd, &impl.httpsFd}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
    // No accept loop runs any more, so the list only shrinks from here on.
    for (auto& connection : impl.connections)
      if (connection.fd >= 0) ::shutdown(connection.fd, SHUT_RDWR);
  }
  // The list is walked without the lock because only ReapFinished erases entries, and it runs only
  // in the accept loops already joined. The joins happen outside the lock because each Serve takes
  // the mutex at its end.
  for (auto& connection : impl.connections) connection.thread.join();
  std::lock_guard lock(impl.mutex);
  impl.connections.clear();
}

std::string LoopbackServer::Error() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->error;
}

uint16_t LoopbackServer::HttpPort() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->httpPort;
}

uint16_t LoopbackServer::HttpsPort() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->httpsPort;
}

// Returns a copy so callers can inspect it while new requests keep arriving.
std::vector<RecordedRequest> LoopbackServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

void LoopbackServer::ClearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
}

// Counts only sockets taken before Stop began, including those closed early.
uint64_t LoopbackServer::ConnectionCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->connectionsAccepted;
}

bool LoopbackServer::WaitForRequests(size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(impl_->mutex);
  // requests.size() drops to zero after ClearRequests, so the count is measured from the last
  // clear.
  return impl_->changed.wait_for(lock, limit, [&] { return impl_->requests.size() >= count; });
}

bool LoopbackServer::WaitForClosedConnection(uint64_t connection, std::chrono::milliseconds limit) const {
  std::unique_lock lock(impl_->mutex);
  // The predicate is checked first, so a connection that closed earlier returns true at once.
  return impl_->changed.wait_for(lock, limit, [&] { return impl_->connectionsClosed.contains(connection); });
}

}  // namespace vendral::loopback
