#include "net/cookie_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <limits>

#include "net/cookie_rules.h"

#include "net/reply_cookies.h"

namespace vendral::net {
namespace {

TEST(CookieStore, KeepsCookiesForTheirHostWithTheirAttributes) {
  CookieStore store;
  struct Case {
    const char* host;
    const char* name;
    const char* data;
    std::string line;  // the stored Netscape line; empty: nothing stored
  };
  const Case cases[] = {
      {"item.shop.example", "a", "1; path=/", "item.shop.example\tFALSE\t/\tFALSE\t0\ta\t1"},
      {"item.shop.example", "b", " 2 ; Path=/cart; Secure", "item.shop.example\tFALSE\t/cart\tTRUE\t0\tb\t2"},
      {"item.shop.example", "w", "3; domain=.shop.example", ".shop.example\tTRUE\t/\tFALSE\t0\tw\t3"},
      {"item.shop.example", "f", "4; domain=other.example", "item.shop.example\tFALSE\t/\tFALSE\t0\tf\t4"},
      {"item.shop.example", "e", "5; expires=Wed, 01 Jan 2031 00:00:00 GMT",
       "item.shop.example\tFALSE\t/\tFALSE\t1924992000\te\t5"},
      {"item.shop.example", "#comment", "6", ""},
      {"item.shop.example", "", "7", ""},
      {"item.shop.example", "bad", "8\r\nX: y", ""},
  };
  for (const auto& testCase : cases) {
    store.Clear();
    store.Store(testCase.host, testCase.name, testCase.data);
    const auto lines = store.Lines();
    if (testCase.line.empty()) {
      EXPECT_TRUE(lines.empty()) << testCase.name;
    } else {
      ASSERT_EQ(lines.size(), 1u) << testCase.name;
      EXPECT_EQ(lines[0], testCase.line) << testCase.name;
    }
  }
}

// Max-Age is added to the clock: a lifetime near or past the integer's limit must not wrap into the
// past (the cookie would be dropped at once, or kept with a nonsense date).
TEST(CookieRules, MaxAgeAtTheIntegersLimitLastsAsLongAsATimeCanSay) {
  constexpr long long kLatest = std::numeric_limits<long long>::max();
  const struct {
    const char* maxAge;
    long long expires;  // 0: a time from now, checked below
  } cases[] = {
      {"9223372036854775807", kLatest},
      {"9223372036854775000", kLatest},
      {"99999999999999999999", kLatest},
      {"-9223372036854775808", 1},
      {"0", 1},
      {"3600", 0},
  };
  for (const auto& c : cases) {
    const auto cookie = CookieFromReply("shop.example", "a", std::string("1; Max-Age=") + c.maxAge);
    ASSERT_TRUE(cookie) << c.maxAge;
    if (c.expires) {
      EXPECT_EQ(cookie->expires, c.expires) << c.maxAge;
    } else {
      EXPECT_NEAR(cookie->expires, static_cast<long long>(std::time(nullptr)) + 3600, 5) << c.maxAge;
    }
  }
}

TEST(CookieStore, AnExpiredCookieReplacesAndDeletesTheStoredOne) {
  CookieStore store;
  store.Store("host", "a", "1");
  store.Store("host", "b", "2");
  store.Store("host", "a", "gone; expires=Thu, 01 Jan 1970 00:00:01 GMT");
  store.Store("host", "b", "gone; max-age=0");
  const auto lines = store.Lines();
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("\ta\t") != std::string::npos && line.find("gone") == std::string::npos;
  }));
  // Whatever libcurl still lists is expired and is never sent (see the request tests).
  for (const auto& line : lines) EXPECT_NE(line.find("gone"), std::string::npos) << line;
}

// Another store's cookies come in as whole cookies and go out in the same form: host-only and
// domain cookies, HttpOnly and Secure ones, session and dated ones survive the round trip.
TEST(CookieStore, PutCookiesComeBackAsTheyWentIn) {
  CookieStore store;
  const StoredCookie cookies[] = {
      {"127.0.0.1", false, "/", false, false, 0, "login_token", "abc=="},
      {"shop.example", true, "/cart", true, true, 1924992000, "sid", "x y"},
      {"item.shop.example", false, "/", false, true, 0, "h", ""},
  };
  for (const StoredCookie& cookie : cookies) store.Put(cookie);
  std::vector<StoredCookie> back;
  for (const std::string& line : store.Lines()) {
    const std::optional<StoredCookie> cookie = ParseCookieLine(line);
    ASSERT_TRUE(cookie) << line;
    back.push_back(*cookie);
  }
  ASSERT_EQ(back.size(), std::size(cookies));
  for (const StoredCookie& cookie : cookies)
    EXPECT_NE(std::find(back.begin(), back.end(), cookie), back.end()) << cookie.name << " " << CookieLine(cookie);

  // A past expiry deletes the cookie of that domain, path and name; unstorable cookies are ignored.
  StoredCookie gone = cookies[0];
  gone.expires = 1;
  store.Put(gone);
  store.Put({"bad\thost", false, "/", false, false, 0, "n", "v"});
  store.Put({"host", false, "/", false, false, 0, "#n", "v"});
  store.Put({"host", false, "/", false, false, 0, "n", "v\r\n"});
  for (const std::string& line : store.Lines()) {
    const std::optional<StoredCookie> cookie = ParseCookieLine(line);
    ASSERT_TRUE(cookie) << line;
    EXPECT_TRUE(cookie->name != "login_token" || cookie->expires == 1) << line;
    EXPECT_NE(cookie->domain, "host") << line;
    EXPECT_EQ(cookie->domain.find('\t'), std::string::npos) << line;
  }
  EXPECT_FALSE(ParseCookieLine("# Netscape HTTP Cookie File"));
  EXPECT_FALSE(ParseCookieLine("host\tFALSE\t/\tFALSE\t0\tname"));
  EXPECT_FALSE(ParseCookieLine("host\tFALSE\t/\tFALSE\tsoon\tname\tvalue"));
}

TEST(CookieStore, EveryChangeIsToldToTheListenerUntilItIsRemoved) {
  CookieStore store;
  int changes = 0;
  store.SetChangeListener([&changes] { ++changes; });
  store.Store("host", "a", "1");
  store.Store("host", "", "refused");
  store.Put({"host", false, "/", false, false, 0, "b", "2"});
  EXPECT_EQ(changes, 2);
  store.Clear();
  EXPECT_EQ(changes, 3);
  store.SetChangeListener({});
  store.Store("host", "a", "1");
  EXPECT_EQ(changes, 3);
}

TEST(ReplyCookies, TheThreeFormsOfOneHeaderBlock) {
  const std::string block =
      "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\nSet-Cookie: e=; path=/\r\n"
      "set-cookie: s=3; path=/\r\nContent-Length: 0\r\n\r\n";
  const PageReplyCookies page = ReadPageReplyCookies(block);
  EXPECT_EQ(page.returned, "a=1;;e=;s=3;");
  ASSERT_EQ(page.toStore.size(), 4u);
  EXPECT_EQ(page.toStore[0].name, "a");
  EXPECT_EQ(page.toStore[0].data, "1; path=/");
  EXPECT_EQ(page.toStore[1].data, "2");

  std::string collected = "x=9";
  AppendReplyCookies(block, "Set-Cookie:", collected);
  EXPECT_EQ(collected, "x=9; a=1");
  std::string untouched = "x=9";
  AppendReplyCookies("HTTP/1.1 200 OK\r\nSet-Cookie a=1;\r\n\r\n", "Set-Cookie:", untouched);
  EXPECT_EQ(untouched, "x=9") << "no \"Set-Cookie:\" in the block: nothing is looked at";

  const auto stored = GuardedCookiesToStore(block);
  ASSERT_EQ(stored.size(), 3u) << "the small-letter line is not taken";
  EXPECT_EQ(stored[2].name, "e");
  EXPECT_EQ(stored[2].data, "; path=/");
}

}  // namespace
}  // namespace vendral::net
