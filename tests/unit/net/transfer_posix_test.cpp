// The transfer over libcurl: what a redirect carries to the server it leads to.
#include <gtest/gtest.h>

#include "net/transfer.h"
#include "net_test_support.h"

namespace vendral::net {
namespace {

using namespace vendral::net::testing;

// Answers 401 with a Basic challenge until a request carries credentials, as a server that asks.
Reply Challenge(const RecordedRequest& request) {
  if (request.Header("Authorization")) return TextReply("let in");
  Reply reply = TextReply("who?", {{"WWW-Authenticate", "Basic realm=\"shop\""}});
  reply.status = 401;
  reply.reason = "Unauthorized";
  return reply;
}

Reply Redirect(const std::string& location) {
  Reply reply = TextReply("moved", {{"Location", location}});
  reply.status = 302;
  reply.reason = "Found";
  return reply;
}

class CurlTransferTest : public NetFixture {};

// A redirect that stays on the request's scheme, host and port carries the caller's Cookie and
// Authorization lines and its server credentials; one that leaves them carries none of the three.
TEST_F(CurlTransferTest, ARedirectCarriesTheCallersIdentityOnlyToItsOwnServer) {
  loopback::LoopbackServer other([](const RecordedRequest& request) { return Challenge(request); });
  ASSERT_TRUE(other.Start()) << other.Error();
  const std::string otherFinal = "http://127.0.0.1:" + std::to_string(other.HttpPort()) + "/final";
  std::string sameHostByName;
  StartServer([&](const RecordedRequest& request) {
    if (request.target == "/same") return Redirect("/final");
    if (request.target == "/other-port") return Redirect(otherFinal);
    if (request.target == "/other-name") return Redirect(sameHostByName);
    return Challenge(request);
  });
  sameHostByName = "http://localhost:" + std::to_string(server_->HttpPort()) + "/final";

  const struct {
    const char* start;
    bool sameOrigin;
  } cases[] = {{"/same", true}, {"/other-port", false}, {"/other-name", false}};
  for (const auto& c : cases) {
    for (const bool withCredentials : {false, true}) {
      SCOPED_TRACE(std::string(c.start) + (withCredentials ? " with server credentials" : " with header lines"));
      server_->ClearRequests();
      other.ClearRequests();
      TransferRequest request;
      request.url = HttpUrl(c.start);
      request.followRedirects = true;
      request.limits.overall = std::chrono::seconds(10);
      if (withCredentials) {
        request.serverUser = "seller";
        request.serverPassword = "secret";
      } else {
        request.headerLines = {"Cookie: mine=1", "Authorization: Bearer token"};
      }
      const TransferOutcome outcome = PerformTransfer(request, nullptr);
      EXPECT_EQ(outcome.end, TransferEnd::kComplete);

      std::vector<RecordedRequest> finals;
      for (const auto& recorded : Requests())
        if (recorded.target == "/final") finals.push_back(recorded);
      for (const auto& recorded : other.Requests()) finals.push_back(recorded);
      ASSERT_FALSE(finals.empty());
      bool anyAuthorization = false;
      for (const RecordedRequest& final : finals) {
        anyAuthorization = anyAuthorization || final.Header("Authorization").has_value();
        EXPECT_EQ(final.raw.find("mine=1") != std::string::npos, c.sameOrigin && !withCredentials) << final.raw;
        EXPECT_EQ(final.raw.find("Bearer") != std::string::npos, c.sameOrigin && !withCredentials) << final.raw;
      }
      EXPECT_EQ(anyAuthorization, c.sameOrigin);
      EXPECT_EQ(outcome.body, c.sameOrigin ? "let in" : "who?");
    }
  }
}

}  // namespace
}  // namespace vendral::net
