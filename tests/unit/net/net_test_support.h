#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "loopback_server/loopback_server.h"
#include "net/cookie_store.h"
#include "net/net_context.h"

namespace vendral::net::testing {

using loopback::RecordedRequest;
using loopback::Reply;

// One second of a time-out argument lasts this long in the tests.
inline constexpr std::chrono::milliseconds kTestSecond{10};

inline Reply TextReply(std::string body, std::vector<std::pair<std::string, std::string>> headers = {}) {
  Reply reply;
  reply.body = std::move(body);
  reply.headers = std::move(headers);
  return reply;
}

inline std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

inline Reply DelayedReply(std::chrono::milliseconds delay, std::string body = "late") {
  Reply reply = TextReply(std::move(body), {{"Set-Cookie", "late=1; path=/"}});
  reply.delay = delay;
  return reply;
}

// A loopback server (HTTP, and HTTPS with a certificate made for the test) plus a context whose
// time-outs are short, with its own cookie store and connection pool.
class NetFixture : public ::testing::Test {
 protected:
  void StartServer(loopback::Handler handler, bool withTls = false) {
    loopback::ServerOptions options;
    if (withTls) {
      options.httpsPort = 0;
      options.tlsIdentity = loopback::TlsIdentity::MakeSelfSigned();
      caFile_ = std::filesystem::temp_directory_path() /
                ("vendral-net-ca-" + std::to_string(::getpid()) + "-" + std::to_string(++counter_) + ".pem");
      ASSERT_TRUE(options.tlsIdentity->WriteCertificate(caFile_.string()));
    }
    server_ = std::make_unique<loopback::LoopbackServer>(std::move(handler), options);
    ASSERT_TRUE(server_->Start()) << server_->Error();
  }

  void TearDown() override {
    if (server_) server_->Stop();
    if (!caFile_.empty()) std::filesystem::remove(caFile_);
  }

  std::string HostPort() const { return "127.0.0.1:" + std::to_string(server_->HttpPort()); }
  std::string HttpUrl(const std::string& target) const { return "http://" + HostPort() + target; }
  std::string HttpsUrl(const std::string& target) const {
    return "https://127.0.0.1:" + std::to_string(server_->HttpsPort()) + target;
  }
  std::string CaFile() const { return caFile_.string(); }
  std::vector<RecordedRequest> Requests() const { return server_->Requests(); }
  // The request a wire-case table expects: {ACCEPT} the Accept line, {UA} the agent, {H} host and
  // port, {A} the address asked for.
  std::string ExpectedWire(const std::string& pattern, const std::string& acceptLine, const std::string& userAgent,
                           const std::string& address) const {
    const std::string expected = ReplaceAll(ReplaceAll(pattern, "{ACCEPT}", acceptLine), "{UA}", userAgent);
    return ReplaceAll(ReplaceAll(expected, "{H}", HostPort()), "{A}", address);
  }

  NetContext net_ = [] {
    NetContext context;
    context.cookies = std::make_shared<CookieStore>();
    context.secondLength = kTestSecond;
    return context;
  }();
  std::unique_ptr<loopback::LoopbackServer> server_;
  std::filesystem::path caFile_;
  static inline int counter_ = 0;
};

}  // namespace vendral::net::testing
