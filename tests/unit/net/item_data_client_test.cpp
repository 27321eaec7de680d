/*
 * Checks that FetchItemData picks one of three servers from the app key's ending and shapes each
 * request to match. The loopback handler answers by path, so the reply body shows which branch
 * ran. The fixture points all three endpoint settings at that one server and gives the network
 * context a settable clock, which controls the gateway's time stamp and so its signed address.
 * Each test reads back the recorded requests to check the method, target and agent, and that the
 * secret never reaches the wire.
 */
#include "net/item_data_client.h"

#include <gtest/gtest.h>

#include "net/guarded_fetch.h"
#include "net/page_client.h"
#include "net_test_support.h"
#include "text/local_time.h"
#include "text/md5_text.h"

namespace vendral::net {
namespace {

using namespace vendral::net::testing;

// A clock that reads whatever the test last wrote into now, so a request's time stamp can be moved
// one second at a time.
class SettableClock final : public text::LocalClock {
 public:
  text::LocalDateTime now{2013, 3, 5, 9, 5, 7, 0};
  text::LocalDateTime Now() const override { return now; }
};

class ItemDataClientTest : public NetFixture {
 protected:
  void SetUp() override {
    // Branches on the target: the gateway's /router/rest? prefix, the proxy's /item_get (which
    // echoes its POST body) and the prefix address. Anything else answers elsewhere, so a request
    // sent to the wrong place shows up in the result.
    StartServer([](const RecordedRequest& request) {
      if (request.target.rfind("/router/rest?", 0) == 0) return TextReply("<item_get_response/>");
      if (request.target == "/item_get") return TextReply("proxy:" + request.body);
      if (request.target.rfind("/prefix?id=", 0) == 0) return TextReply("prefix");
      return TextReply("elsewhere");
    });
    // StartServer must have run before these lines, since HostPort and HttpUrl read the running
    // server's port.
    endpoints_.gatewayHost = HostPort();
    endpoints_.proxyServiceHost = HostPort();
    endpoints_.prefixAddress = HttpUrl("/prefix?id=");
    // The context keeps only a pointer, which is valid because clock_ is a fixture member that
    // lives as long as the test.
    net_.clock = &clock_;
  }

  EndpointSettings endpoints_;
  SettableClock clock_;
  const std::string secret_ = "0123456789abcdef0123456789abcdef";
};

TEST_F(ItemDataClientTest, TheKeysEndingChoosesTheServer) {
  struct Case {
    std::string appKey;
    ItemDataMode mode;
    std::string answer;
    std::string method;
    std::string targetStart;
    std::string agent;
  };
  // Keys ending in 98, 99 and 88 map to the three modes. For the proxy, the expected answer is the
  // echoed form body, whose m value is the MD5 text of the item id followed by the secret.
  const Case cases[] = {
      {"12345698", ItemDataMode::kOpenPlatform, "<item_get_response/>", "GET",
       "/router/rest?app_key=12345698&fields=", kGuardedUserAgent},
      {"12345699", ItemDataMode::kProxyService, "proxy:_id=42&m=" + text::Md5Text("42" + secret_), "POST", "/item_get",
       kGuardedUserAgent},
      {"12345688", ItemDataMode::kPrefixAddress, "prefix", "GET", "/prefix?id=42", kPageUserAgent},
  };
  for (const auto& testCase : cases) {
    // Cleared on each pass so that the single recorded request belongs to this case alone.
    server_->ClearRequests();
    EXPECT_EQ(ItemDataModeFor(testCase.appKey), testCase.mode);
    EXPECT_EQ(FetchItemData(net_, endpoints_, "42", testCase.appKey, secret_), testCase.answer) << testCase.appKey;
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u) << testCase.appKey;
    EXPECT_EQ(requests[0].method, testCase.method);
    EXPECT_EQ(requests[0].target.rfind(testCase.targetStart, 0), 0u) << requests[0].target;
    EXPECT_EQ(requests[0].Header("User-Agent"), testCase.agent);
    // Checked against the raw bytes, so neither a header nor the body may carry the secret itself,
    // only values derived from it.
    EXPECT_EQ(requests[0].raw.find(secret_), std::string::npos) << "the secret never goes on the wire";
  }
}

TEST_F(ItemDataClientTest, TheGatewayRequestCarriesItsBlanksEncodedAndItsTimeStamp) {
  FetchItemData(net_, endpoints_, "42", "12345698", secret_);
  // Three fetches at seconds 7, 8 and then 7 again: the first and third must give identical
  // addresses, and the second must differ.
  clock_.now.second = 8;
  FetchItemData(net_, endpoints_, "42", "12345698", secret_);
  clock_.now.second = 7;
  FetchItemData(net_, endpoints_, "42", "12345698", secret_);
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 3u);
  const std::string& target = requests[0].target;
  // The blank after wireless_desc and the blank inside the time stamp both go out as %20, while
  // the colons stay as written.
  EXPECT_NE(target.find("wireless_desc%20&format=xml&method=taobao.item.get&num_iid=42&sign_method=md5"
                        "&timestamp=2013-03-05%2009:05:07&v=2.0&sign="),
            std::string::npos)
      << target;
  EXPECT_EQ(target.find("session"), std::string::npos);
  EXPECT_EQ(target.find(' '), std::string::npos);
  EXPECT_EQ(requests[2].target, target) << "the same second gives the same address";
  EXPECT_NE(requests[1].target, target);
  // The last 32 characters are the signature, so changing the time stamp by one second must change
  // the signature too.
  EXPECT_NE(requests[1].target.substr(requests[1].target.size() - 32), target.substr(target.size() - 32));
}

TEST_F(ItemDataClientTest, AnEmptySecretSendsNothingToTheGateway) {
  // With an empty secret, FetchItemData returns an empty string and sends no request at all.
  EXPECT_EQ(FetchItemData(net_, endpoints_, "42", "12345698", ""), "");
  EXPECT_TRUE(Requests().empty());
}

}  // namespace
}  // namespace vendral::net
