/*
 * Exercises the loopback test server through raw sockets and libcurl. It covers request recording
 * and parsing, keep-alive with pipelined and chunked requests, HTTPS with a self-signed identity
 * made at run time, acting as a proxy target, simulated round-trip delays, injected faults,
 * stopping during a delay, and a port clash. Each test builds a server from a handler that maps a
 * RecordedRequest to a Reply. It calls Start before reading ports and checks Requests afterwards.
 * Exchange gives byte-exact control of the connection, and CurlGet gives a real HTTP client.
 */
#include "loopback_server/loopback_server.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

namespace vendral::loopback {
namespace {

// Sends `bytes` on a fresh connection and returns everything the server writes until it closes.
std::string Exchange(uint16_t port, const std::string& bytes, bool halfClose = true) {
  // Only connect is checked. A failed connect returns the text connect failed, which then shows up
  // in the test's expectation messages.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return "connect failed";
  }
  ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  // Half-closing the write side tells the server that no more requests follow, so it closes after
  // answering and the read loop ends.
  if (halfClose) ::shutdown(fd, SHUT_WR);
  std::string answer;
  char buffer[4096];
  // Reads until recv returns 0 (the server closed) or an error, so the answer collects every reply
  // sent on the connection.
  long got;
  while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<size_t>(got));
  ::close(fd);
  return answer;
}

// libcurl write callback: appends each block to the std::string given as WRITEDATA. It returns the
// full byte count because any other value makes libcurl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

struct CurlResult {
  CURLcode code;
  std::string body;
};

// Uses a fresh handle on each call, so no connection is reused between calls. An empty caFile
// keeps libcurl's default trust store, and an empty proxy means a direct connection.
CurlResult CurlGet(const std::string& url, const std::string& caFile = {}, const std::string& proxy = {}) {
  CURL* curl = curl_easy_init();
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  // Stops libcurl from using signals for its time-outs, which matters when CurlGet runs on another
  // thread, as in the Stop test.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // A 10-second cap makes a hung server fail the test instead of blocking it.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
  if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
  if (!proxy.empty()) curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return {code, body};
}

Reply Text(std::string body) {
  Reply reply;
  reply.body = std::move(body);
  return reply;
}

TEST(LoopbackServer, RecordsRawRequestsAndKeepsConnectionsAlive) {
  LoopbackServer server([](const RecordedRequest& request) { return Text("got " + request.body); });
  ASSERT_TRUE(server.Start()) << server.Error();
  const std::string port = std::to_string(server.HttpPort());

  // Two requests pipelined on one connection, the second with a chunked body and a trailer.
  const std::string first = "POST /a?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\nhello";
  // Spreads the body over chunks of 3 and 2 bytes, one with a chunk extension, then adds a
  // trailer. The server must join them into abcde while keeping the raw text unchanged.
  const std::string second =
      "POST /b HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\nX-Odd:value\r\n\r\n"
      "3\r\nabc\r\n2;ext=1\r\nde\r\n0\r\nTrailer: t\r\n\r\n";
  const std::string answer = Exchange(server.HttpPort(), first + second);
  // Content-Length 9 is "got " plus the five body bytes. Both replies must arrive on the one
  // connection.
  EXPECT_NE(answer.find("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\ngot hello"), std::string::npos) << answer;
  EXPECT_NE(answer.find("Content-Length: 9\r\n\r\ngot abcde"), std::string::npos) << answer;

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].raw, first);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/a?x=1");
  EXPECT_EQ(requests[0].version, "HTTP/1.1");
  EXPECT_EQ(requests[0].body, "hello");
  EXPECT_EQ(requests[0].localPort, server.HttpPort());
  EXPECT_FALSE(requests[0].tls);
  EXPECT_EQ(requests[1].raw, second);
  EXPECT_EQ(requests[1].body, "abcde");
  // Header lookup ignores case, while the stored headers keep the spelling they were sent with.
  EXPECT_EQ(requests[1].Header("x-odd"), "value");
  EXPECT_EQ(requests[1].headers[0].first, "Host");
  // A header that was not sent gives an empty optional.
  EXPECT_FALSE(requests[1].Header("Cookie"));

  server.ClearRequests();
  EXPECT_TRUE(server.Requests().empty());
}

TEST(LoopbackServer, ServesTlsWithARunTimeCertificateAndActsAsProxyTarget) {
  ServerOptions options;
  options.httpsPort = 0;
  // Port 0 asks for any free port for the TLS listener, which runs beside the HTTP one.
  options.tlsIdentity = TlsIdentity::MakeSelfSigned();
  LoopbackServer server([](const RecordedRequest& request) { return Text(request.target); }, options);
  ASSERT_TRUE(server.Start()) << server.Error();
  ASSERT_NE(server.HttpsPort(), 0);
  ASSERT_NE(server.HttpsPort(), server.HttpPort());

  // The process id in the file name keeps parallel test runs from writing the same file.
  const auto caFile = std::filesystem::temp_directory_path() / ("loopback-ca-" + std::to_string(::getpid()) + ".pem");
  ASSERT_TRUE(options.tlsIdentity->WriteCertificate(caFile.string()));
  // Both names must pass verification, so the generated certificate has to cover the loopback
  // address and localhost.
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    const auto result = CurlGet("https://" + host + ":" + std::to_string(server.HttpsPort()) + "/secure", caFile);
    EXPECT_EQ(result.code, CURLE_OK) << host << ": " << curl_easy_strerror(result.code);
    EXPECT_EQ(result.body, "/secure");
  }
  // Without the certificate as a trust anchor the handshake must fail verification.
  EXPECT_NE(CurlGet("https://127.0.0.1:" + std::to_string(server.HttpsPort()) + "/").code, CURLE_OK);
  std::filesystem::remove(caFile);

  // With the HTTP port as its proxy, curl sends the absolute URL as the request target without
  // resolving the host, and the handler echoes that target back.
  const auto proxied =
      CurlGet("http://shop.example/item.htm?id=7", {}, "127.0.0.1:" + std::to_string(server.HttpPort()));
  EXPECT_EQ(proxied.code, CURLE_OK);
  EXPECT_EQ(proxied.body, "http://shop.example/item.htm?id=7");

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);  // the unverified handshake never produced a request
  EXPECT_TRUE(requests[0].tls);
  EXPECT_EQ(requests[0].localPort, server.HttpsPort());
  EXPECT_FALSE(requests[2].tls);
  EXPECT_EQ(requests[2].raw.rfind("GET http://shop.example/item.htm?id=7 HTTP/1.1\r\n", 0), 0u);
}

// The simulated round trip is charged per connection and per answer: a first request pays for the
// connection (and the TLS handshake), a request on a kept connection only for its answer.
TEST(LoopbackServer, ChargesRoundTripsPerConnectionAndPerAnswer) {
  using std::chrono::milliseconds;
  // At 60 ms per round trip, the timing checks below leave a clear margin over loopback latency.
  const milliseconds roundTrip(60);
  ServerOptions options;
  options.roundTrip = roundTrip;
  options.httpsPort = 0;
  options.tlsIdentity = TlsIdentity::MakeSelfSigned();
  LoopbackServer server([](const RecordedRequest& request) { return Text(request.target); }, options);
  ASSERT_TRUE(server.Start()) << server.Error();
  const auto caFile =
      std::filesystem::temp_directory_path() / ("loopback-rtt-ca-" + std::to_string(::getpid()) + ".pem");
  ASSERT_TRUE(options.tlsIdentity->WriteCertificate(caFile.string()));

  struct Case {
    const char* name;
    std::string base;
    int firstRoundTrips;
  };
  // A first plain request must take at least two round trips (connection and answer), or 120 ms. A
  // first HTTPS request must take three (the handshake is added), or 180 ms. The second request on
  // the kept connection owes one round trip, 60 ms.
  const Case cases[] = {{"http", "http://127.0.0.1:" + std::to_string(server.HttpPort()), 2},
                        {"https", "https://127.0.0.1:" + std::to_string(server.HttpsPort()), 3}};
  for (const auto& testCase : cases) {
    const uint64_t connectionsBefore = server.ConnectionCount();
    CURL* curl = curl_easy_init();  // one handle: libcurl keeps its connection between the two requests
    std::string body;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    milliseconds took[2];
    for (int round = 0; round < 2; ++round) {
      const std::string url = testCase.base + "/r" + std::to_string(round);
      curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(curl_easy_perform(curl), CURLE_OK) << testCase.name;
      took[round] = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
    }
    curl_easy_cleanup(curl);
    EXPECT_EQ(body, "/r0/r1") << testCase.name;
    EXPECT_GE(took[0], testCase.firstRoundTrips * roundTrip) << testCase.name;
    EXPECT_GE(took[1], roundTrip) << testCase.name;
    // Exactly one new connection per scheme proves that the second request reused the first one's
    // connection.
    EXPECT_EQ(server.ConnectionCount() - connectionsBefore, 1u) << testCase.name;
  }
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  // Requests on the same kept connection share a connection id, and the two schemes' connections
  // have different ids.
  EXPECT_EQ(requests[0].connection, requests[1].connection);
  EXPECT_EQ(requests[2].connection, requests[3].connection);
  EXPECT_NE(requests[0].connection, requests[2].connection);
  std::filesystem::remove(caFile);
}

TEST(LoopbackServer, FaultsReachTheClientAsTransferErrors) {
  struct Case {
    const char* name;
    Reply reply;
    CURLcode expected;
  };
  // Each reply carries one fault: a reset, a close with nothing sent, a body cut short, or bytes
  // written as given.
  Reply reset, closed, truncated, raw;
  reset.resetConnection = true;
  closed.closeWithoutReply = true;
  truncated.body = "0123456789";
  truncated.truncateBodyAt = 4;
  raw.rawBytes = "HTTP/1.1 203 Odd\r\n\r\nuntil close";
  // The reset surfaces as a receive error and the silent close as got nothing. The body cut at 4
  // of its 10 declared bytes is a partial file. Raw bytes without a length are read until close
  // and count as success.
  const Case cases[] = {
      {"reset", reset, CURLE_RECV_ERROR},
      {"close", closed, CURLE_GOT_NOTHING},
      {"truncate", truncated, CURLE_PARTIAL_FILE},
      {"raw", raw, CURLE_OK},
  };
  for (const auto& testCase : cases) {
    // Builds a fresh server per case. The handler captures testCase by reference, which is valid
    // because the server is destroyed at the end of each pass.
    LoopbackServer server([&](const RecordedRequest&) { return testCase.reply; });
    ASSERT_TRUE(server.Start()) << server.Error();
    const auto result = CurlGet("http://127.0.0.1:" + std::to_string(server.HttpPort()) + "/");
    EXPECT_EQ(result.code, testCase.expected) << testCase.name << ": " << curl_easy_strerror(result.code);
    if (testCase.reply.rawBytes) {
      EXPECT_EQ(result.body, "until close");
    }
    // Even though the transfer fails, curl has already delivered the four bytes sent before the
    // cut.
    if (testCase.reply.truncateBodyAt == 4) {
      EXPECT_EQ(result.body, "0123");
    }
  }
}

TEST(LoopbackServer, StopInterruptsDelaysAndIdleConnections) {
  LoopbackServer server([](const RecordedRequest&) {
    Reply reply;
    // The 30-second delay is far longer than the test allows, so only Stop can end the wait.
    reply.delay = std::chrono::seconds(30);
    return reply;
  });
  ASSERT_TRUE(server.Start()) << server.Error();
  const uint16_t port = server.HttpPort();
  // Runs the client on another thread so that this thread can call Stop while the request is held
  // in its delay.
  auto waiting =
      std::async(std::launch::async, [port] { return CurlGet("http://127.0.0.1:" + std::to_string(port) + "/"); });
  // Waiting until the request is recorded ensures that Stop lands during the delay and not before
  // the connection.
  ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(5)));

  const auto started = std::chrono::steady_clock::now();
  server.Stop();
  // Stop must cut the delay short instead of waiting out the 30 seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  // The interrupted client sees a transfer error, not an empty success.
  EXPECT_NE(waiting.get().code, CURLE_OK);
  server.Stop();  // a second Stop is harmless
}

TEST(LoopbackServer, ReportsABusyPort) {
  LoopbackServer first([](const RecordedRequest&) { return Reply{}; });
  ASSERT_TRUE(first.Start());
  ServerOptions options;
  // Asks for the port the first server already holds, so binding must fail.
  options.httpPort = first.HttpPort();
  LoopbackServer second([](const RecordedRequest&) { return Reply{}; }, options);
  EXPECT_FALSE(second.Start());
  // The error text names the busy port.
  EXPECT_NE(second.Error().find(std::to_string(first.HttpPort())), std::string::npos) << second.Error();
}

}  // namespace
}  // namespace vendral::loopback
