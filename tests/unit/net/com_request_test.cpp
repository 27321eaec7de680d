#include "net/com_request.h"

#include <gtest/gtest.h>

#include "net_test_support.h"

namespace vendral::net {
namespace {

using namespace std::chrono_literals;
using namespace vendral::net::testing;

class ComRequestTest : public NetFixture {};

TEST_F(ComRequestTest, SendsItsFixedHeadersInOrderAndFillsInMethodAndReferer) {
  // Nothing here is about time-outs: at the fixture's short second a stage limit is 150 ms, which a
  // loaded machine can miss on a first connection, and the request then comes back empty.
  net_.secondLength = std::chrono::milliseconds(1000);
  StartServer([](const RecordedRequest&) { return TextReply("picture"); });
  net_.cookies->Store("127.0.0.1", "stored", "1");  // the request objects keep no shared cookies
  const std::string fixed = std::string("Accept: ") + kComAccept +
                            "\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded\r\n";
  const std::string address = HttpUrl("/img.jpg");

  ComRequestArguments plain;
  EXPECT_EQ(ComRequest(net_, address, plain), "picture");
  EXPECT_EQ(plain.method, "GET");
  EXPECT_EQ(plain.referer, address);

  ComRequestArguments posting;
  posting.method = "POST";
  posting.postData = "a=1";
  posting.cookies = "k=v";
  posting.referer = "http://shop.example/";
  EXPECT_EQ(ComRequest(net_, address, posting), "picture");
  EXPECT_EQ(posting.referer, "http://shop.example/");

  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].raw,
            "GET /img.jpg HTTP/1.1\r\nHost: " + HostPort() + "\r\nReferer: " + address + "\r\n" + fixed + "\r\n");
  EXPECT_EQ(requests[1].raw, "POST /img.jpg HTTP/1.1\r\nHost: " + HostPort() + "\r\nReferer: http://shop.example/\r\n" +
                                 fixed + "Cookie: k=v\r\nContent-Length: 3\r\n\r\na=1");
}

TEST_F(ComRequestTest, AppendsTheReplysCookiesToTheCallersText) {
  bool smallLetters = false;
  StartServer([&smallLetters](const RecordedRequest&) {
    const std::string name = smallLetters ? "set-cookie" : "Set-Cookie";
    return TextReply("ok", {{name, "a=1; path=/"}, {name, "b=2; path=/"}, {name, "c=3"}});
  });
  struct Case {
    const char* name;
    bool smallLetters;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"empty text", false, "", "a=1; b=2"},
      {"earlier cookies stay in front", false, "x=9", "x=9; a=1; b=2"},
      {"small-letter header names give none", true, "x=9", "x=9"},
  };
  for (const auto& testCase : cases) {
    smallLetters = testCase.smallLetters;
    ComRequestArguments arguments;
    arguments.returnedCookies = testCase.before;
    EXPECT_EQ(ComRequest(net_, HttpUrl("/"), arguments), "ok") << testCase.name;
    EXPECT_EQ(*arguments.returnedCookies, testCase.after) << testCase.name;
  }
  EXPECT_TRUE(Requests().at(0).Header("Cookie") == std::nullopt);
}

TEST_F(ComRequestTest, EachStageHasItsLimitAndFailuresLeaveEverythingEmpty) {
  StartServer([](const RecordedRequest& request) {
    return request.target == "/slow" ? DelayedReply(5s) : DelayedReply(40ms, "in time");
  });
  ComRequestArguments quick;
  quick.timeoutSeconds = 5;  // 50 ms without a byte
  quick.returnedCookies.emplace("old");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ComRequest(net_, HttpUrl("/slow"), quick), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_EQ(*quick.returnedCookies, "old");

  ComRequestArguments defaults;  // 0: 15 seconds, here 150 ms
  EXPECT_EQ(ComRequest(net_, HttpUrl("/quick"), defaults), "in time");

  const uint16_t closedPort = server_->HttpPort();
  server_->Stop();
  ComRequestArguments refused;
  refused.returnedCookies.emplace("old");
  EXPECT_EQ(ComRequest(net_, "http://127.0.0.1:" + std::to_string(closedPort) + "/", refused), "");
  EXPECT_EQ(*refused.returnedCookies, "old");
}

TEST_F(ComRequestTest, AuthenticatesWithTheProxyAndReachesHttpsThroughTheAnchor) {
  StartServer(
      [](const RecordedRequest& request) {
        if (request.tls) return TextReply("secure");
        if (!request.Header("Proxy-Authorization")) {
          Reply challenge = TextReply("", {{"Proxy-Authenticate", "Basic realm=\"proxy\""}});
          challenge.status = 407;
          challenge.reason = "Proxy Authentication Required";
          return challenge;
        }
        return TextReply(request.target + " " + *request.Header("Proxy-Authorization"));
      },
      true);
  ComRequestArguments viaProxy;
  viaProxy.proxy = HostPort();
  viaProxy.proxyUser = "user";
  viaProxy.proxyPassword = "pass";
  EXPECT_EQ(ComRequest(net_, "http://pictures.example/a.jpg", viaProxy),
            "http://pictures.example/a.jpg Basic dXNlcjpwYXNz");

  ComRequestArguments secure;
  secure.timeoutSeconds = 300;  // room for handshakes in sanitizer builds
  EXPECT_EQ(ComRequest(net_, HttpsUrl("/b.jpg"), secure), "") << "without the anchor the certificate is refused";
  net_.caFile = CaFile();
  EXPECT_EQ(ComRequest(net_, HttpsUrl("/b.jpg"), secure), "secure");
}

}  // namespace
}  // namespace vendral::net
