// The WinHTTP transfer against a small Winsock server on 127.0.0.1 (the loopback server of the Linux
// tests is a POSIX program): deadlines, the stall limit and cancel end a transfer whose server says
// nothing; redirects carry the cookies their replies set; a body cut short is told apart.
#include <winsock2.h>
// winsock2.h before windows.h, which the transfer's headers do not include.
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/cancel_token.h"
#include "net/connection_pool.h"
#include "net/cookie_store.h"
#include "net/transfer.h"

namespace vendral::net {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Accepts connections on a free port and answers each request with what `reply` returns for its
// head (request line and header lines); an empty reply keeps the connection open and silent.
class TinyServer {
 public:
  explicit TinyServer(std::function<std::string(const std::string&)> reply) : reply_(std::move(reply)) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    listen(listener_, 8);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TinyServer() {
    stopping_ = true;
    thread_.join();
    closesocket(listener_);
    for (SOCKET held : held_) closesocket(held);
    WSACleanup();
  }
  TinyServer(const TinyServer&) = delete;
  TinyServer& operator=(const TinyServer&) = delete;

  std::string Url(const std::string& target) const { return "http://127.0.0.1:" + std::to_string(port_) + target; }
  std::vector<std::string> Heads() {
    std::lock_guard lock(mutex_);
    return heads_;
  }

 private:
  // Waits a moment for `socket` to have something to read, so that the loops see stopping_: a
  // blocking call is not woken by closing its socket under every system.
  static bool Readable(SOCKET socket) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    timeval wait{0, 50 * 1000};
    return select(0, &readable, nullptr, nullptr, &wait) > 0;
  }

  void Serve() {
    while (!stopping_) {
      if (!Readable(listener_)) continue;
      const SOCKET connection = accept(listener_, nullptr, nullptr);
      if (connection == INVALID_SOCKET) return;
      std::string pending;
      char buffer[4096];
      bool open = true;
      while (open && !stopping_) {
        const size_t end = pending.find("\r\n\r\n");
        if (end == std::string::npos) {
          if (!Readable(connection)) continue;
          const int got = recv(connection, buffer, sizeof buffer, 0);
          if (got <= 0) break;
          pending.append(buffer, static_cast<size_t>(got));
          continue;
        }
        const std::string head = pending.substr(0, end);
        pending.erase(0, end + 4);
        {
          std::lock_guard lock(mutex_);
          heads_.push_back(head);
        }
        const std::string answer = reply_(head);
        if (answer.empty()) {
          held_.push_back(connection);  // silent: the client waits for nothing
          open = false;
          break;
        }
        send(connection, answer.data(), static_cast<int>(answer.size()), 0);
        if (answer.find("Connection: close") != std::string::npos) open = false;
      }
      if (open || std::find(held_.begin(), held_.end(), connection) == held_.end()) closesocket(connection);
    }
  }

  std::function<std::string(const std::string&)> reply_;
  SOCKET listener_ = INVALID_SOCKET;
  unsigned short port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::vector<SOCKET> held_;  // used by the server thread only, then by the destructor after join
  std::mutex mutex_;          // guards heads_
  std::vector<std::string> heads_;
};

TEST(WinHttpTransfer, ASilentServerIsLeftAtTheDeadlineTheStallLimitOrACancel) {
  TinyServer silent([](const std::string&) { return std::string(); });
  ConnectionPool pool;
  struct Case {
    const char* what;
    std::function<void(TransferRequest&, CancelToken&)> set;
    bool TransferOutcome::*flag;
  };
  const Case cases[] = {
      {"overall limit", [](TransferRequest& r, CancelToken&) { r.limits.overall = 300ms; }, &TransferOutcome::timedOut},
      {"deadline", [](TransferRequest& r, CancelToken&) { r.control.deadline = Clock::now() + 300ms; },
       &TransferOutcome::timedOut},
      {"stall limit", [](TransferRequest& r, CancelToken&) { r.limits.stall = 300ms; }, &TransferOutcome::stalled},
      {"cancel", [](TransferRequest& r, CancelToken& token) { r.control.cancel = &token; },
       &TransferOutcome::abandoned},
  };
  for (const Case& testCase : cases) {
    CancelToken token;
    TransferRequest request;
    request.url = silent.Url("/wait");
    testCase.set(request, token);
    std::thread canceller([&] {
      std::this_thread::sleep_for(300ms);
      token.Cancel();
    });
    const auto start = Clock::now();
    const TransferOutcome outcome = PerformTransfer(request, &pool);
    const auto took = Clock::now() - start;
    canceller.join();
    EXPECT_TRUE(outcome.*testCase.flag) << testCase.what;
    EXPECT_NE(outcome.end, TransferEnd::kComplete) << testCase.what;
    EXPECT_LT(took, 5s) << testCase.what;
  }
}

TEST(WinHttpTransfer, RedirectsCarryTheCookiesTheirRepliesSetAndTheCallersLines) {
  TinyServer server([](const std::string& head) -> std::string {
    if (head.starts_with("GET /start "))
      return "HTTP/1.1 302 Found\r\nLocation: /next\r\nSet-Cookie: hop=1; path=/\r\nContent-Length: 0\r\n\r\n";
    return "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ndone";
  });
  CookieStore store;
  store.Store("127.0.0.1", "stored", "1");
  TransferRequest request;
  request.url = server.Url("/start");
  request.followRedirects = true;
  request.storedCookies = &store;
  request.headerLines = {"Referer: http://x/", "Cookie: mine=2"};
  const TransferOutcome outcome = PerformTransfer(request, nullptr);
  EXPECT_EQ(outcome.end, TransferEnd::kComplete);
  EXPECT_EQ(outcome.body, "done");
  EXPECT_TRUE(outcome.headerBlock.starts_with("HTTP/1.1 200 OK\r\n")) << outcome.headerBlock;
  const std::vector<std::string> heads = server.Heads();
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_NE(heads[0].find("\r\nCookie: stored=1\r\n"), std::string::npos) << heads[0];
  EXPECT_NE(heads[0].find("\r\nCookie: mine=2"), std::string::npos) << heads[0];
  EXPECT_NE(heads[1].find("\r\nCookie: stored=1; hop=1\r\n"), std::string::npos) << heads[1];
  // What the replies set stays with the transfer.
  for (const std::string& line : store.Lines()) EXPECT_EQ(line.find("hop"), std::string::npos) << line;
}

TEST(WinHttpTransfer, ABodyCutShortAndABodyOverTheCapAreToldApart) {
  TinyServer server([](const std::string& head) -> std::string {
    if (head.starts_with("GET /short "))
      return "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\nabcd";
    return "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789";
  });
  TransferRequest shortRequest;
  shortRequest.url = server.Url("/short");
  shortRequest.limits.overall = 5s;
  const TransferOutcome cut = PerformTransfer(shortRequest, nullptr);
  EXPECT_EQ(cut.end, TransferEnd::kShortBody);
  EXPECT_EQ(cut.body, "abcd");

  TransferRequest capped;
  capped.url = server.Url("/long");
  capped.maxBodyBytes = 5;
  const TransferOutcome over = PerformTransfer(capped, nullptr);
  EXPECT_TRUE(over.bodyTooLarge);
  EXPECT_EQ(over.end, TransferEnd::kFailed);

  TransferRequest malformed;
  malformed.url = "ftp://127.0.0.1/x";
  EXPECT_EQ(PerformTransfer(malformed, nullptr).end, TransferEnd::kNotStarted);
}

// A redirect that stays on the request's scheme, host and port carries the caller's Cookie and
// Authorization lines and its server credentials; one that leaves them carries none of the three.
TEST(WinHttpTransfer, ARedirectCarriesTheCallersIdentityOnlyToItsOwnServer) {
  const auto challenge = [](const std::string& head) -> std::string {
    if (head.find("\r\nAuthorization:") != std::string::npos)
      return "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nlet in";
    return "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"shop\"\r\nContent-Length: 4\r\n\r\nwho?";
  };
  TinyServer other(challenge);
  std::string otherFinal = other.Url("/final");
  TinyServer server([&](const std::string& head) -> std::string {
    const auto redirect = [](const std::string& to) {
      return "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\n\r\n";
    };
    if (head.starts_with("GET /same ")) return redirect("/final");
    if (head.starts_with("GET /other-port ")) return redirect(otherFinal);
    return challenge(head);
  });
  const struct {
    const char* start;
    bool sameOrigin;
  } cases[] = {{"/same", true}, {"/other-port", false}};
  for (const auto& c : cases) {
    for (const bool withCredentials : {false, true}) {
      SCOPED_TRACE(std::string(c.start) + (withCredentials ? " with server credentials" : " with header lines"));
      const size_t seenHere = server.Heads().size();
      const size_t seenThere = other.Heads().size();
      TransferRequest request;
      request.url = server.Url(c.start);
      request.followRedirects = true;
      request.limits.overall = 10s;
      if (withCredentials) {
        request.serverUser = "seller";
        request.serverPassword = "secret";
      } else {
        request.headerLines = {"Cookie: mine=1", "Authorization: Bearer token"};
      }
      const TransferOutcome outcome = PerformTransfer(request, nullptr);
      EXPECT_EQ(outcome.end, TransferEnd::kComplete);
      std::vector<std::string> finals;
      const std::vector<std::string> here = server.Heads();
      for (size_t i = seenHere; i < here.size(); ++i)
        if (here[i].starts_with("GET /final ")) finals.push_back(here[i]);
      const std::vector<std::string> there = other.Heads();
      finals.insert(finals.end(), there.begin() + static_cast<std::ptrdiff_t>(seenThere), there.end());
      ASSERT_FALSE(finals.empty());
      for (const std::string& head : finals) {
        EXPECT_EQ(head.find("mine=1") != std::string::npos, c.sameOrigin && !withCredentials) << head;
        EXPECT_EQ(head.find("Bearer") != std::string::npos, c.sameOrigin && !withCredentials) << head;
        if (!c.sameOrigin) {
          EXPECT_EQ(head.find("Authorization:"), std::string::npos) << head;
        }
      }
      if (!c.sameOrigin) {
        EXPECT_EQ(outcome.body, "who?");
      }
    }
  }
}

// A request abandoned at its deadline while its body is still going out: the server reads only
// later, and whatever of the body still goes out must be the body, although the caller's request is
// gone by then and its memory handed out again.
TEST(WinHttpTransfer, AnAbandonedRequestsLateSendStillReadsLiveMemory) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int size = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  listen(listener, 1);
  constexpr size_t kBodySize = 8u << 20;
  std::string received;
  std::thread server([&] {
    const SOCKET connection = accept(listener, nullptr, nullptr);
    std::this_thread::sleep_for(1500ms);  // the client gives up meanwhile
    char buffer[65536];
    const auto until = Clock::now() + 20s;
    int got = 0;
    while (Clock::now() < until && (got = recv(connection, buffer, sizeof buffer, 0)) > 0) {
      received.append(buffer, static_cast<size_t>(got));
      const size_t head = received.find("\r\n\r\n");
      if (head != std::string::npos && received.size() >= head + 4 + kBodySize) break;
    }
    closesocket(connection);
  });
  {
    TransferRequest request;
    request.method = "POST";
    request.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/upload";
    request.body = std::string(kBodySize, 'A');
    request.limits.overall = 300ms;
    const TransferOutcome outcome = PerformTransfer(request, nullptr);
    EXPECT_TRUE(outcome.timedOut);
  }
  // What the caller held is gone; memory handed out now must not be what the server receives.
  std::vector<std::string> reuse;
  for (int i = 0; i < 8; ++i) reuse.emplace_back(kBodySize, 'X');
  server.join();
  closesocket(listener);
  WSACleanup();
  const size_t head = received.find("\r\n\r\n");
  ASSERT_NE(head, std::string::npos);
  const std::string body = received.substr(head + 4);
  EXPECT_LE(body.size(), kBodySize);
  EXPECT_EQ(body.find_first_not_of('A'), std::string::npos) << "at " << body.find_first_not_of('A');
}

}  // namespace
}  // namespace vendral::net
