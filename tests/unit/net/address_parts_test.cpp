/*
 * Checks how addresses split into scheme, host, port and object for page and fetch requests, which
 * host names and texts are accepted, and how request targets and transfer URLs are encoded. Each
 * table row goes through the parser, and the address is printed beside any failed expectation.
 */
#include "net/address_parts.h"

#include <gtest/gtest.h>

namespace vendral::net {
namespace {

TEST(AddressParts, PageAddressesFollowTheTextualRules) {
  struct Case {
    std::string address;
    bool https;
    std::string host;
    uint16_t port;
    std::string object;
  };
  // A port that is not a number, or is above 65535, comes out as 0 while host and object still
  // parse.
  const Case cases[] = {
      {"http://Shop.Example", false, "shop.example", 80, "/"},
      {"http://host:8080/x?y=1", false, "host", 8080, "/x?y=1"},
      // Only a small-letter scheme is removed, so the scheme's name becomes the host and the object
      // starts where that name is found.
      {"HTTP://host:8080/x", false, "http", 8080, "//host:8080/x"},
      {"http://host/login?back=https://other/", true, "host", 443, "/login?back=https://other/"},
      {"https://host/a", true, "host", 443, "/a"},
      {"https://127.0.0.1:8443/a", true, "127.0.0.1", 8443, "/a"},
      {"http://host:abc/", false, "host", 0, "/"},
      {"http://host:70000/", false, "host", 0, "/"},
  };
  for (const auto& testCase : cases) {
    const PageAddress parts = ParsePageAddress(testCase.address);
    EXPECT_EQ(parts.https, testCase.https) << testCase.address;
    EXPECT_EQ(parts.host, testCase.host) << testCase.address;
    EXPECT_EQ(parts.port, testCase.port) << testCase.address;
    EXPECT_EQ(parts.object, testCase.object) << testCase.address;
  }
}

TEST(AddressParts, FetchAddressesAndTheirFailures) {
  struct Case {
    std::string address;
    std::string host;
    uint16_t port;
    std::string object;
  };
  const Case cases[] = {
      {"http://Host:8080/p", "host", 8080, "/p"},
      {"pictures.example/a.jpg", "pictures.example", 80, "/a.jpg"},
      {"http://host", "host", 80, "/"},
      {"https://host/p", "https", 0, "//host/p"},  // the scheme's name is taken for the host, without a port
  };
  for (const auto& testCase : cases) {
    const FetchAddress parts = ParseFetchAddress(testCase.address);
    EXPECT_EQ(parts.host, testCase.host) << testCase.address;
    EXPECT_EQ(parts.port, testCase.port) << testCase.address;
    EXPECT_EQ(parts.object, testCase.object) << testCase.address;
  }
}

// Empty names, '@' and spaces are refused. Bytes above 0x7F, like the GBK pair here, do not count
// as control characters, but CR LF does.
TEST(AddressParts, OnlyPlainHostsAndLineFreeTextsAreUsed) {
  EXPECT_TRUE(IsPlainHostName("img-01.shop_cdn.example"));
  EXPECT_FALSE(IsPlainHostName(""));
  EXPECT_FALSE(IsPlainHostName("user@evil.example"));
  EXPECT_FALSE(IsPlainHostName("a b"));
  EXPECT_TRUE(HasControlCharacter("http://a/\r\nX-Injected: 1"));
  EXPECT_FALSE(HasControlCharacter("http://a/\xB0\xA1 b"));
}

// Space, '#' and tab are percent-escaped. Commas, colons, high bytes and an existing "%20" stay as
// they are. TransferUrl leaves out a port of 80 for http and 443 for https.
TEST(AddressParts, TargetsAreEncodedOnlyWhereARequestLineNeedsIt) {
  EXPECT_EQ(EncodeRequestTarget("/r?t=2013-03-05 09:05:07&f=a,b #x\t\xB0\xA1%20"),
            "/r?t=2013-03-05%2009:05:07&f=a,b%20%23x%09\xB0\xA1%20");
  EXPECT_EQ(TransferUrl(false, "host", 80, "/a b"), "http://host/a%20b");
  EXPECT_EQ(TransferUrl(true, "host", 443, "/"), "https://host/");
  EXPECT_EQ(TransferUrl(false, "127.0.0.1", 8080, "/"), "http://127.0.0.1:8080/");
}

}  // namespace
}  // namespace vendral::net
