#include "net/guarded_fetch.h"

#include <gtest/gtest.h>

#include <atomic>

#include "net/page_client.h"
#include "net_test_support.h"

namespace vendral::net {
namespace {

using namespace std::chrono_literals;
using namespace vendral::net::testing;

class GuardedFetchTest : public NetFixture {};

struct WireCase {
  const char* name;
  std::string method;
  std::string headers;
  std::string postData;
  std::string cookies;
  bool useCookieStore;
  std::string expected;  // {H} host and port, {A} address, {UA} agent, {ACCEPT} the Accept line
};

TEST_F(GuardedFetchTest, SendsItsHeaderBlockAsWritten) {
  StartServer([](const RecordedRequest&) { return TextReply("ok"); });
  net_.cookies->Store("127.0.0.1", "stored", "1");
  const std::string tail = "{ACCEPT}Referer: {A}\r\nAccept-Language: zh-cn\r\n";
  const WireCase cases[] = {
      {"GET with the store's cookies", "", "", "", "", false,
       "GET /p HTTP/1.1\r\nHost: {H}\r\nUser-Agent: {UA}\r\nCookie: stored=1\r\n" + tail + "\r\n"},
      {"a small-letter post goes out as written", "post", "", "a=1", "", false,
       "post /p HTTP/1.1\r\nHost: {H}\r\nUser-Agent: {UA}\r\nCookie: stored=1\r\n" + tail +
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\na=1"},
      {"POST with empty data has no Content-Type or Content-Length", "POST", "", "", "", false,
       "POST /p HTTP/1.1\r\nHost: {H}\r\nUser-Agent: {UA}\r\nCookie: stored=1\r\n" + tail + "\r\n"},
      {"a caller Content-Length gets a second one", "POST", "Content-Length: 3\r\n", "a=1", "", false,
       "POST /p HTTP/1.1\r\nHost: {H}\r\nUser-Agent: {UA}\r\nCookie: stored=1\r\nContent-Length: 3\r\n" + tail +
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\na=1"},
      {"caller cookies come first and keep the store's away", "GET", "", "", "k=v", false,
       "GET /p HTTP/1.1\r\nHost: {H}\r\nUser-Agent: {UA}\r\nCookie: k=v\r\n" + tail + "\r\n"},
      {"with the cookie store both go out", "GET", "", "", "k=v", true,
       "GET /p HTTP/1.1\r\nHost: {H}\r\nUser-Agent: {UA}\r\nCookie: stored=1\r\nCookie: k=v\r\n" + tail + "\r\n"},
      {"the tests look for name, colon and blank", "GET", "Accept-Language: en\r\naccept: text/html\r\n", "", "", false,
       "GET /p HTTP/1.1\r\nHost: {H}\r\nUser-Agent: {UA}\r\nCookie: stored=1\r\nAccept-Language: en\r\n"
       "accept: text/html\r\nReferer: {A}\r\n\r\n"},
  };
  for (const auto& testCase : cases) {
    server_->ClearRequests();
    const std::string address = HttpUrl("/p");
    GuardedFetchArguments arguments;
    arguments.method = testCase.method;
    arguments.headers = testCase.headers;
    arguments.postData = testCase.postData;
    arguments.cookies = testCase.cookies;
    arguments.useCookieStore = testCase.useCookieStore;
    EXPECT_EQ(GuardedFetch(net_, address, arguments), "ok") << testCase.name;
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u) << testCase.name;
    EXPECT_EQ(requests[0].raw, ExpectedWire(testCase.expected, kGuardedAcceptLine, kGuardedUserAgent, address))
        << testCase.name;
  }
}

TEST_F(GuardedFetchTest, RefusesOtherMethodsAndHttpsWithoutSendingAnything) {
  StartServer([](const RecordedRequest&) { return TextReply("ok"); }, true);
  net_.caFile = CaFile();
  GuardedFetchArguments put;
  put.method = "PUT";
  EXPECT_EQ(GuardedFetch(net_, HttpUrl("/p"), put), "");
  EXPECT_EQ(GuardedFetch(net_, HttpsUrl("/p")), "");
  EXPECT_TRUE(Requests().empty());
}

TEST_F(GuardedFetchTest, CollectsAndStoresCookiesOnlyAsAsked) {
  StartServer([](const RecordedRequest&) {
    return TextReply("body", {{"Set-Cookie", "a=1; path=/"},
                              {"Set-Cookie", "n=2"},
                              {"Set-Cookie", "e=; path=/"},
                              {"set-cookie", "l=3; path=/"},
                              {"Set-Cookie", "b=4; path=/"}});
  });
  GuardedFetchArguments arguments;
  arguments.returnedCookies.emplace("old");
  arguments.returnedHeaders.emplace();
  EXPECT_EQ(GuardedFetch(net_, HttpUrl("/c"), arguments), "body");
  EXPECT_EQ(*arguments.returnedCookies, "a=1; b=4");
  EXPECT_EQ(arguments.returnedHeaders->rfind("HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\n", 0), 0u);
  EXPECT_TRUE(net_.cookies->Lines().empty()) << "without the cookie store flag nothing is kept";

  GuardedFetchArguments storing;
  storing.useCookieStore = true;
  EXPECT_EQ(GuardedFetch(net_, HttpUrl("/c"), storing), "body");
  std::string names;
  for (const auto& line : net_.cookies->Lines()) names += line.substr(line.rfind('\t', line.rfind('\t') - 1) + 1) + "|";
  EXPECT_NE(names.find("a\t1|"), std::string::npos) << names;
  EXPECT_NE(names.find("n\t2|"), std::string::npos) << names;
  EXPECT_NE(names.find("b\t4|"), std::string::npos) << names;
  EXPECT_EQ(names.find("l\t"), std::string::npos) << "small-letter lines are not taken";
}

TEST_F(GuardedFetchTest, GivesUpAfterItsLimitAndZeroMeansNinetySeconds) {
  StartServer([](const RecordedRequest& request) {
    return request.target == "/slow" ? DelayedReply(5s) : DelayedReply(400ms, "in time");
  });
  GuardedFetchArguments quick;
  quick.timeoutSeconds = 5;
  quick.returnedCookies.emplace("old");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(GuardedFetch(net_, HttpUrl("/slow"), quick), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_EQ(*quick.returnedCookies, "old");

  // 0 is 90 seconds (here 900 ms), so an answer after 400 ms arrives.
  GuardedFetchArguments zero;
  zero.returnedCookies.emplace();
  EXPECT_EQ(GuardedFetch(net_, HttpUrl("/quick"), zero), "in time");
  EXPECT_EQ(*zero.returnedCookies, "late=1");
}

TEST_F(GuardedFetchTest, SendsServerCredentialsWhenAsked) {
  StartServer([](const RecordedRequest& request) {
    if (!request.Header("Authorization")) {
      Reply challenge = TextReply("who?", {{"WWW-Authenticate", "Basic realm=\"shop\""}});
      challenge.status = 401;
      challenge.reason = "Unauthorized";
      return challenge;
    }
    return TextReply(*request.Header("Authorization"));
  });
  GuardedFetchArguments arguments;
  arguments.userName = "user";
  arguments.password = "pass";
  EXPECT_EQ(GuardedFetch(net_, HttpUrl("/private"), arguments), "Basic dXNlcjpwYXNz");

  GuardedFetchArguments blanks;
  blanks.userName = "   ";
  EXPECT_EQ(GuardedFetch(net_, HttpUrl("/private"), blanks), "who?");
}

TEST_F(GuardedFetchTest, UsesTheProxyForPlainRequests) {
  StartServer([](const RecordedRequest& request) { return TextReply(request.target); });
  GuardedFetchArguments arguments;
  arguments.proxy = HostPort();
  EXPECT_EQ(GuardedFetch(net_, "http://shop.example:8080/p?q=1", arguments), "http://shop.example:8080/p?q=1");
}

}  // namespace
}  // namespace vendral::net
