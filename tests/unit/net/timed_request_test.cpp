/*
 * Tests TimedRequest, which fetches an address using the context's cookie store, an optional
 * proxy, a time-out and a body conversion, and returns the body text. The tests compare exact
 * request bytes against the expected headers and check reply headers and cookies through optional
 * out-arguments. They also cover the header buffer limit, redirects, HTTPS verification against an
 * extra CA file, in-place scheme prefixing, time-outs with a fixed message, charset conversions
 * and the body cap. Each test first starts the fixture's server with its own handler.
 */
#include "net/timed_request.h"

#include <gtest/gtest.h>

#include <atomic>

#include "net/page_client.h"
#include "net_test_support.h"
#include "text/gbk_literal.h"

namespace vendral::net {
namespace {

using namespace std::chrono_literals;
using namespace text::literals;
using namespace vendral::net::testing;

class TimedRequestTest : public NetFixture {};

// One row of the wire table. method is 0 for GET and 1 for POST, and cookies are the caller's own
// cookie text.
struct WireCase {
  const char* name;
  std::string target;
  int method;
  std::string headers;
  std::string postData;
  std::string cookies;
  // The request after its request line; {H} host and port, {A} the address, {UA} the default agent,
  // {ACCEPT} the default Accept line.
  std::string expected;
};

TEST_F(TimedRequestTest, SendsTheDefaultHeadersWithTheirQuirks) {
  StartServer([](const RecordedRequest&) { return TextReply("ok"); });
  // A stored cookie goes out unless the caller gives cookies of its own over plain HTTP.
  net_.cookies->Store("127.0.0.1", "stored", "1");
  const std::string defaults = "Accept-Language: zh-cn\r\n";
  // The rows pin down header order and quirks. A caller's User-Agent moves after the Cookie line,
  // a RefererNo marker is cut out and drops Referer, and a caller's Accept-Language line drops the
  // defaults. The caller's cookies go last over plain HTTP, and the three POST lines appear only
  // when there is data.
  const WireCase cases[] = {
      {"plain GET", "/item.htm?id=1", 0, "", "", "",
       "GET /item.htm?id=1 HTTP/1.1\r\nHost: {H}\r\nUser-Agent: {UA}\r\nCookie: stored=1\r\n{ACCEPT}Referer: {A}\r\n" +
           defaults + "\r\n"},
      {"no path gives the target /", "", 0, "", "", "",
       "GET / HTTP/1.1\r\nHost: {H}\r\nUser-Agent: {UA}\r\nCookie: stored=1\r\n{ACCEPT}Referer: {A}\r\n" + defaults +
           "\r\n"},
      {"an Accept-Language line hides the Accept default", "/a", 0, "Accept-Language: en\r\n", "", "",
       "GET /a HTTP/1.1\r\nHost: {H}\r\nUser-Agent: {UA}\r\nCookie: stored=1\r\nAccept-Language: en\r\nReferer: "
       "{A}\r\n\r\n"},
      {"RefererNo is removed and no Referer added", "/a", 0, "X-Trace: 1RefererNo\r\n", "", "",
       "GET /a HTTP/1.1\r\nHost: {H}\r\nUser-Agent: {UA}\r\nCookie: stored=1\r\nX-Trace: 1\r\n{ACCEPT}" + defaults +
           "\r\n"},
      {"a last line without CR LF is glued to the next added line", "/a", 0,
       "Accept: */*\r\nReferer: r\r\nPragma: no-cache", "", "",
       "GET /a HTTP/1.1\r\nHost: {H}\r\nUser-Agent: {UA}\r\nCookie: stored=1\r\nAccept: */*\r\nReferer: r\r\n"
       "Pragma: no-cacheAccept-Language: zh-cn\r\n\r\n"},
      {"the header text's User-Agent replaces the default", "/a", 0, "User-Agent: Probe/1.0\r\n", "", "",
       "GET /a HTTP/1.1\r\nHost: {H}\r\nCookie: stored=1\r\nUser-Agent: Probe/1.0\r\n{ACCEPT}Referer: {A}\r\n" +
           defaults + "\r\n"},
      {"a User-Agent last line without CR LF gives an empty agent", "/a", 0, "User-Agent: Probe/1.0", "", "",
       "GET /a HTTP/1.1\r\nHost: {H}\r\nCookie: stored=1\r\nUser-Agent: Probe/1.0{ACCEPT}Referer: {A}\r\n" + defaults +
           "\r\n"},
      {"caller cookies replace the store's over plain HTTP", "/a", 0, "", "", "k=v; s=t",
       "GET /a HTTP/1.1\r\nHost: {H}\r\nUser-Agent: {UA}\r\n{ACCEPT}Referer: {A}\r\n" + defaults +
           "Cookie: k=v; s=t\r\n\r\n"},
      {"POST with data", "/form", 1, "", "a=1&b=2", "k=v",
       "POST /form HTTP/1.1\r\nHost: {H}\r\nUser-Agent: {UA}\r\n{ACCEPT}Referer: {A}\r\n" + defaults +
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\nCookie: k=v\r\n\r\na=1&b=2"},
      {"POST with empty data sends none of the three lines", "/form", 1, "", "", "k=v",
       "POST /form HTTP/1.1\r\nHost: {H}\r\nUser-Agent: {UA}\r\n{ACCEPT}Referer: {A}\r\n" + defaults + "\r\n"},
      {"POST keeps the caller's Content-Type", "/form", 1, "Content-Type: text/plain\r\n", "x", "",
       "POST /form HTTP/1.1\r\nHost: {H}\r\nUser-Agent: {UA}\r\nCookie: stored=1\r\nContent-Type: "
       "text/plain\r\n{ACCEPT}"
       "Referer: {A}\r\n" +
           defaults + "Content-Length: 1\r\n\r\nx"},
  };
  for (const auto& testCase : cases) {
    server_->ClearRequests();
    // Built as a named string because TimedRequest takes the address by reference and may rewrite
    // it.
    std::string address = HttpUrl(testCase.target);
    TimedRequestArguments arguments;
    arguments.method = testCase.method;
    arguments.headers = testCase.headers;
    arguments.postData = testCase.postData;
    arguments.cookies = testCase.cookies;
    EXPECT_EQ(TimedRequest(net_, address, arguments), "ok") << testCase.name;
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u) << testCase.name;
    // ExpectedWire fills in the placeholders, so each row can compare the whole raw request byte
    // for byte.
    EXPECT_EQ(requests[0].raw, ExpectedWire(testCase.expected, kPageAcceptLine, kPageUserAgent, address))
        << testCase.name;
  }
}

TEST_F(TimedRequestTest, ReturnsHeadersAndCookiesAndKeepsThemInTheStore) {
  StartServer([](const RecordedRequest& request) {
    if (request.target == "/set") return TextReply("body", {{"Set-Cookie", "a=1; path=/"}, {"Set-Cookie", "b=2"}});
    if (request.target == "/expire")
      return TextReply("", {{"Set-Cookie", "a=; expires=Thu, 01 Jan 1970 00:00:01 GMT"}});
    return TextReply("plain");
  });
  std::string address = HttpUrl("/set");
  TimedRequestArguments arguments;
  // Emplacing the optionals asks TimedRequest to fill them. The old value shows that the cookie
  // text is replaced, not appended to.
  arguments.returnedHeaders.emplace();
  arguments.returnedCookies.emplace("old");
  EXPECT_EQ(TimedRequest(net_, address, arguments), "body");
  // The expected text is a=1;; and does not include b=2, even though the next request shows both
  // cookies were stored.
  EXPECT_EQ(*arguments.returnedCookies, "a=1;;");
  // The returned headers are the reply's whole header block, from the status line to the blank
  // line.
  EXPECT_EQ(*arguments.returnedHeaders,
            "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\nContent-Length: 4\r\n\r\n");

  // Both cookies were stored for the host and go out with the next request that brings none.
  address = HttpUrl("/next");
  TimedRequestArguments next;
  next.returnedCookies.emplace("old");
  EXPECT_EQ(TimedRequest(net_, address, next), "plain");
  // The returned cookie text is cleared even when the reply sets no cookie.
  EXPECT_EQ(*next.returnedCookies, "") << "a reply without Set-Cookie returns no cookies";
  const auto cookieLine = Requests().back().Header("Cookie");
  ASSERT_TRUE(cookieLine);
  EXPECT_NE(cookieLine->find("a=1"), std::string::npos);
  EXPECT_NE(cookieLine->find("b=2"), std::string::npos);

  // A reply that expires a cookie removes it from what later requests send.
  address = HttpUrl("/expire");
  TimedRequest(net_, address);
  address = HttpUrl("/after");
  TimedRequest(net_, address);
  // After the expiry only b=2 remains in the store, so a's removal reached later requests.
  EXPECT_EQ(Requests().back().Header("Cookie"), "b=2");
}

TEST_F(TimedRequestTest, AHeaderBlockOverTheBufferComesBackAsBlanksWithTheBodyKept) {
  // The reply block is "HTTP/1.1 200 OK\r\n" (17) + "Set-Cookie: c=1; path=/\r\n" (25) + "X-Pad: " + pad +
  // "\r\n" (9) + "Content-Length: 4\r\n" (19) + "\r\n" (2): 72 bytes around the padding.
  size_t padding = 0;
  StartServer([&padding](const RecordedRequest&) {
    return TextReply("body", {{"Set-Cookie", "c=1; path=/"}, {"X-Pad", std::string(padding, 'p')}});
  });
  for (const size_t blockSize : {kHeaderBufferChars - 1, kHeaderBufferChars}) {
    // Makes the header block exactly blockSize bytes long: one byte under the buffer still fits,
    // and a block equal to the buffer overflows.
    padding = blockSize - 72;
    net_.cookies->Clear();
    std::string address = HttpUrl("/big");
    TimedRequestArguments arguments;
    arguments.returnedHeaders.emplace();
    arguments.returnedCookies.emplace();
    EXPECT_EQ(TimedRequest(net_, address, arguments), "body");
    // A block that fits returns the headers whole and parses and stores its cookie. At the buffer
    // size, the headers come back as blanks and no cookie is returned or stored, yet the body is
    // still delivered.
    if (blockSize < kHeaderBufferChars) {
      EXPECT_EQ(arguments.returnedHeaders->size(), blockSize);
      EXPECT_EQ(*arguments.returnedCookies, "c=1;");
      EXPECT_EQ(net_.cookies->Lines().size(), 1u);
    } else {
      EXPECT_EQ(*arguments.returnedHeaders, std::string(kHeaderBufferChars, ' '));
      EXPECT_EQ(*arguments.returnedCookies, "");
      EXPECT_TRUE(net_.cookies->Lines().empty());
    }
  }
}

TEST_F(TimedRequestTest, FollowsRedirectsOnlyWhenAsked) {
  StartServer([](const RecordedRequest& request) {
    if (request.target == "/moved") {
      Reply reply = TextReply("moved", {{"Location", "/final"}});
      // A 302 whose Location is a relative path, resolved against the same server.
      reply.status = 302;
      reply.reason = "Found";
      return reply;
    }
    return TextReply("final");
  });
  for (const bool follow : {true, false}) {
    std::string address = HttpUrl("/moved");
    TimedRequestArguments arguments;
    arguments.followRedirects = follow;
    arguments.returnedHeaders.emplace();
    EXPECT_EQ(TimedRequest(net_, address, arguments), follow ? "final" : "moved");
    // With following on, the returned headers are those of the final reply, not of the 302.
    EXPECT_EQ(arguments.returnedHeaders->rfind(follow ? "HTTP/1.1 200" : "HTTP/1.1 302", 0), 0u);
  }
}

TEST_F(TimedRequestTest, HttpsIsChosenByTheAddressAndVerifiedAgainstTheExtraAnchor) {
  // The second argument makes the fixture start the HTTPS listener and write its CA file.
  StartServer([](const RecordedRequest& request) { return TextReply(request.tls ? "secure" : "plain"); }, true);
  net_.cookies->Store("127.0.0.1", "stored", "1");
  std::string address = HttpsUrl("/s");
  TimedRequestArguments arguments;
  arguments.cookies = "k=v";
  arguments.proxy = HostPort();  // the proxy serves the http scheme only
  // Without net_.caFile, verification fails and the result is an empty string.
  EXPECT_EQ(TimedRequest(net_, address, arguments), "") << "no trust anchor: the certificate must not be accepted";

  // Adds the test certificate as a trust anchor in addition to the defaults.
  net_.caFile = CaFile();
  address = HttpsUrl("/s");
  EXPECT_EQ(TimedRequest(net_, address, arguments), "secure");
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].tls);
  EXPECT_EQ(requests[0].target, "/s");
  // Over HTTPS the store's cookies go out even though the caller gave cookies.
  EXPECT_NE(requests[0].raw.find("Cookie: stored=1\r\n"), std::string::npos) << requests[0].raw;
  EXPECT_NE(requests[0].raw.find("Cookie: k=v\r\n"), std::string::npos);

  // "https://" inside the query makes the request secure on port 443, where nothing listens here:
  // neither listener nor the proxy sees it.
  server_->ClearRequests();
  address = HttpUrl("/login?back=https://shop.example/");
  arguments.returnedHeaders.emplace();
  EXPECT_EQ(TimedRequest(net_, address, arguments), "");
  EXPECT_TRUE(Requests().empty());
  // A failed request still fills the returned headers with a buffer of blanks.
  EXPECT_EQ(*arguments.returnedHeaders, std::string(kHeaderBufferChars, ' '));
}

TEST_F(TimedRequestTest, APlainRequestGoesThroughTheProxyWithTheAbsoluteTarget) {
  StartServer([](const RecordedRequest& request) { return TextReply(request.target); });
  // shop.example is never resolved. The proxy receives the absolute target, and the Host header
  // comes from the address.
  std::string address = "http://shop.example/item.htm?id=7";
  TimedRequestArguments arguments;
  arguments.proxy = HostPort();
  EXPECT_EQ(TimedRequest(net_, address, arguments), "http://shop.example/item.htm?id=7");
  EXPECT_EQ(Requests().at(0).Header("Host"), "shop.example");
}

TEST_F(TimedRequestTest, AddressesWithoutSchemeGetHttpInFront) {
  StartServer([](const RecordedRequest& request) { return TextReply(request.target); });
  // An address that is only blanks is left untouched and sends nothing.
  std::string blank = "   ";
  EXPECT_EQ(TimedRequest(net_, blank), "");
  EXPECT_EQ(blank, "   ");
  EXPECT_TRUE(Requests().empty());

  std::string bare = HostPort() + "/x/../y?z=1";
  // Dot segments are not normalized away.
  EXPECT_EQ(TimedRequest(net_, bare), "/x/../y?z=1") << "the target goes out as written";
  EXPECT_EQ(bare, HttpUrl("/x/../y?z=1"));

  // The scheme test is case-sensitive: a capital scheme gets a second one and the request fails.
  std::string capitals = "HTTP://" + HostPort() + "/x";
  EXPECT_EQ(TimedRequest(net_, capitals), "");
  EXPECT_EQ(capitals, "http://HTTP://" + HostPort() + "/x");
}

TEST_F(TimedRequestTest, TimesOutWithTheMessageAndLeavesOutTextsAlone) {
  StartServer([](const RecordedRequest& request) {
    // /slow answers after 5 seconds. Every other target answers after 300 ms with a Set-Cookie
    // line.
    return request.target == "/slow" ? DelayedReply(5s) : DelayedReply(300ms, "in time");
  });
  using Clock = std::chrono::steady_clock;
  struct Case {
    const char* name;
    std::string target;
    std::optional<int> seconds;
    std::chrono::milliseconds atLeast;
    bool timesOut;
  };
  // With kTestSecond at 10 ms, a 5-second limit lasts 50 ms and the default of 60 lasts 600 ms,
  // which is still above the quick reply's 300 ms. A limit of 0 sends nothing.
  const Case cases[] = {
      {"0 given times out at once, before any request", "/slow", 0, 0ms, true},
      {"a short limit", "/slow", 5, 50ms, true},
      {"no limit given means 60 seconds", "/slow", std::nullopt, 60 * testing::kTestSecond, true},
      {"an answer within the 60 seconds", "/quick", std::nullopt, 300ms, false},
  };
  for (const auto& testCase : cases) {
    std::string address = HttpUrl(testCase.target);
    TimedRequestArguments arguments;
    arguments.timeoutSeconds = testCase.seconds;
    arguments.returnedHeaders.emplace("old headers");
    arguments.returnedCookies.emplace("old cookies");
    const auto start = Clock::now();
    const std::string result = TimedRequest(net_, address, arguments);
    EXPECT_GE(Clock::now() - start, testCase.atLeast) << testCase.name;
    if (testCase.timesOut) {
      EXPECT_EQ(result, TimedRequestTimeoutMessage()) << testCase.name;
      // The result must come back well before the 5-second delay ends, so the transfer was
      // abandoned rather than waited out.
      EXPECT_LT(Clock::now() - start, 3s) << testCase.name;
      // The abandoned transfer leaves what the caller holds and the store untouched.
      EXPECT_EQ(*arguments.returnedHeaders, "old headers") << testCase.name;
      EXPECT_EQ(*arguments.returnedCookies, "old cookies") << testCase.name;
      EXPECT_TRUE(net_.cookies->Lines().empty()) << testCase.name;
    } else {
      EXPECT_EQ(result, "in time") << testCase.name;
      // The quick reply's cookie comes back in the same name=value; form as the other tests.
      EXPECT_EQ(*arguments.returnedCookies, "late=1;") << testCase.name;
    }
  }
  // The zero limit started no request at all.
  EXPECT_EQ(Requests().size(), 3u);
  // The time-out message is fixed GBK text, compared with the literal converted to GBK.
  EXPECT_EQ(TimedRequestTimeoutMessage(),
            "超时返回，指定网站不能访问，或者你的网络出现问题，你可以把参数中的＂超时返回＂的值设置长一些。"_gbk);
}

TEST_F(TimedRequestTest, ConvertsTheBodyWhenAsked) {
  std::string body;
  StartServer([&body](const RecordedRequest&) { return TextReply(body); });
  struct Case {
    const char* name;
    std::string body;
    int conversion;
    std::string expected;
  };
  // Conversion 0 keeps the bytes as they are. Conversion 1 turns UTF-8 into GBK and stops at the
  // first NUL. Conversion 2 turns BIG5 into simplified GBK and stops at the first character GBK
  // lacks.
  const Case cases[] = {
      {"none keeps every byte", std::string("a\0b", 3), 0, std::string("a\0b", 3)},
      {"UTF-8 to GBK up to the first NUL", std::string("中文\0tail", 10), 1, "中文"_gbk},
      {"BIG5 to simplified GBK", "\xC5\xE9\xA4\xA4\xA4\xE5", 2, "体中文"_gbk},
      {"BIG5 ends at a character GBK lacks", "\xC5\xE9\xA4\xA4\xA1\x45\xA4\xE5", 2, "体中"_gbk},
  };
  for (const auto& testCase : cases) {
    body = testCase.body;
    std::string address = HttpUrl("/");
    TimedRequestArguments arguments;
    arguments.conversion = testCase.conversion;
    EXPECT_EQ(TimedRequest(net_, address, arguments), testCase.expected) << testCase.name;
  }
}

TEST_F(TimedRequestTest, AnAnswerOverTheBodyCapIsAFailedRequest) {
  StartServer(
      [](const RecordedRequest& request) { return TextReply(std::string(request.target == "/big" ? 11 : 10, 'x')); });
  // With a cap of 10 bytes, a 10-byte body fits and an 11-byte body fails.
  net_.maxBodyBytes = 10;
  std::string fits = HttpUrl("/fits");
  std::string big = HttpUrl("/big");
  TimedRequestArguments arguments;
  arguments.returnedHeaders.emplace("old");
  EXPECT_EQ(TimedRequest(net_, fits), std::string(10, 'x'));
  EXPECT_EQ(TimedRequest(net_, big, arguments), "");
  // A body over the cap clears the returned headers to empty. After a time-out, by contrast, the
  // caller's old text is kept.
  EXPECT_EQ(*arguments.returnedHeaders, "");
}

}  // namespace
}  // namespace vendral::net
