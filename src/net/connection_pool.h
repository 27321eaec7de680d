#pragma once

#include <memory>
#include <string>
#include <utility>

namespace vendral::net {

// What the requests of one process share so that a request on a real network costs one round trip
// instead of a new TCP connection and TLS handshake:
// - sessions: each holds a libcurl multi handle whose connection cache keeps connections open
//   between requests. A thread borrows one session for one transfer, so a session is never used by
//   two threads at once (libcurl's connection caches must not be), and an idle session's kept
//   connections serve whichever worker borrows it next;
// - DNS answers and TLS session tickets, in a locked libcurl share object, so a new connection
//   resumes a TLS session instead of a full handshake;
// - the trust store: the system's certificate bundle plus the configured extra anchor, parsed once
//   per anchor file and installed into every TLS context (parsing the bundle per connection used to
//   be the largest single cost of an HTTPS request).
// On Windows a session is a WinHTTP session handle, which keeps its connections and TLS sessions
// itself; the trust store there is the extra anchor file's certificates, parsed once per file.
// Made once by the program (NetContext makes one by default) and shared by all copies of the context.
class ConnectionPool {
 public:
  ConnectionPool();
  ~ConnectionPool();
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  // One session, returned to the pool when the lease ends.
  class Lease {
   public:
    Lease(Lease&& other) noexcept : pool_(other.pool_), multi_(std::exchange(other.multi_, nullptr)) {}
    Lease& operator=(Lease&&) = delete;
    ~Lease() {
      if (multi_) pool_->GiveBack(multi_);
    }
    // The CURLM handle (Windows: the WinHTTP session); null when none could be made.
    void* Multi() const { return multi_; }

   private:
    friend class ConnectionPool;
    Lease(ConnectionPool* pool, void* multi) : pool_(pool), multi_(multi) {}
    ConnectionPool* pool_;
    void* multi_;
  };
  Lease Borrow();

  // Sets up a new easy handle to use the shared DNS and TLS session caches and the trust store of
  // `caFile` (system store alone when empty), parsed at the first TLS connection that needs it.
  bool Prepare(void* easy, const std::string& caFile);

#ifdef _WIN32
  // The certificates of `caFile` in a system certificate store (HCERTSTORE), parsed at the first
  // call for that file; null for an empty name or a file without a certificate.
  void* TrustAnchors(const std::string& caFile);
#endif
  // Sessions made so far (idle or lent), for tests.
  size_t SessionCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  void GiveBack(void* multi);
};

}  // namespace vendral::net
