// The gateway's signature check decides whether every open-platform test passes, so it is held
// against digests computed outside this program (md5sum) and the platform's published vector.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "loopback_server/loopback_server.h"
#include "marketsim/catalogue.h"
#include "marketsim/open_platform.h"
#include "marketsim/sim_router.h"

namespace vendral::marketsim {
namespace {

// MD5 of `data` by the md5sum program, as 32 hex digits.
std::string Md5Sum(const std::string& data) {
  // A single scratch file per process; each call writes the file, digests it and removes it.
  const auto path = std::filesystem::temp_directory_path() / ("marketsim-md5-" + std::to_string(::getpid()));
  // The temporary stream is destroyed at the end of this statement, flushing and closing the file
  // before md5sum reads it.
  std::ofstream(path, std::ios::binary) << data;
  std::string digest;
  // The path is single-quoted for the shell that popen starts.
  if (FILE* pipe = ::popen(("md5sum '" + path.string() + "'").c_str(), "r")) {
    char buffer[64] = {};
    // md5sum prints the 32 lowercase hex digits and then the file name; only the digits are kept.
    // If popen or fgets fails, the digest stays empty, which the size check in the tests catches.
    if (std::fgets(buffer, sizeof buffer, pipe)) digest.assign(buffer, 32);
    ::pclose(pipe);
  }
  std::filesystem::remove(path);
  return digest;
}

// ASCII-only uppercasing: a to z move down by 32 and every other byte is left alone, turning
// md5sum's lowercase hex into the gateway's form.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return text;
}

// The field list of the item method, with its repeated names and final blank.
const std::string kFields =
    "prop_img.url,prop_img.properties,item_img.url,desc,title,cid,price,num,post_fee,input_str,input_pids,seller_cids,"
    "props,input_pids,input_str,property_alias,sku,outer_id,approve_status,has_discount,has_invoice,has_warranty,"
    "has_showcase,valid_thru,list_time,modified,delist_time,postage_id,location,freight_payer,post_fee,express_fee,"
    "ems_fee,has_warranty,item_weight,item_size,features,food_security,wireless_desc ";
const std::string kTimestamp = "2013-03-05 09:05:07";

// The same moment as kTimestamp, read as local time: tm_year counts from 1900 (113 is 2013) and
// tm_mon from 0 (2 is March). tm_isdst -1 lets mktime decide daylight saving.
std::time_t TimestampTime() {
  std::tm tm{};
  tm.tm_year = 113;
  tm.tm_mon = 2;
  tm.tm_mday = 5;
  tm.tm_hour = 9;
  tm.tm_min = 5;
  tm.tm_sec = 7;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

class GatewayTest : public ::testing::Test {
 protected:
  // The tests use credentials_[0] with the gateway and credentials_[1] with the proxy service.
  GatewayTest()
      : catalogue_(Catalogue::Build(3, Catalogue::FixtureCount())),
        credentials_(MakeCredentials(3, {CredentialMode::kGateway, CredentialMode::kProxy})) {
    // These addresses are only written into replies; requests reach the router directly, so
    // nothing listens on them.
    SimHosts hosts{"127.0.0.1:1", "127.0.0.1:2", "127.0.0.1:3", {}};
    for (int i = 0; i < 7; ++i) hosts.shops.push_back("127.0.0.1:" + std::to_string(10 + i));
    RouterSettings settings;
    // The lambda reads now_ at each call, so a test moves the router's clock by assigning now_.
    settings.now = [this] { return now_; };
    router_ = std::make_unique<SimRouter>(catalogue_, hosts, credentials_, settings);
  }

  // The query a client sends: the pairs in sorted order, blanks sent as %20, then the signature.
  static std::string Query(const std::string& key, const std::string& itemId, const std::string& sign) {
    // kFields ends in a blank, so "%20" appears just before "&format". The signature covers the
    // unencoded blank.
    std::string query = "app_key=" + key + "&fields=" + kFields +
                        "&format=xml&method=taobao.item.get&num_iid=" + itemId +
                        "&sign_method=md5&timestamp=" + kTimestamp + "&v=2.0&sign=" + sign;
    std::string encoded;
    // Only blanks are encoded; the commas and the colons of the timestamp are sent as they are.
    for (char c : query) encoded += c == ' ' ? std::string("%20") : std::string(1, c);
    return encoded;
  }

  // The signed text, spelled out as the platform's rule reads: secret, then every name and value
  // in name order (app_key, fields, format, method, num_iid, sign_method, timestamp, v), then secret.
  static std::string SignedText(const std::string& key, const std::string& secret, const std::string& itemId) {
    return secret + "app_key" + key + "fields" + kFields + "formatxmlmethodtaobao.item.getnum_iid" + itemId +
           "sign_methodmd5timestamp" + kTimestamp + "v2.0" + secret;
  }

  // Calls the router's handler directly, as the main listener with socket -1, so no network is
  // involved.
  RoutedReply Get(const std::string& query) {
    loopback::RecordedRequest request;
    request.method = "GET";
    request.target = "/router/rest?" + query;
    request.version = "HTTP/1.1";
    return router_->Handle(Listener{ListenerRole::kMain, -1}, request);
  }

  RoutedReply Post(const std::string& target, const std::string& body) {
    loopback::RecordedRequest request;
    request.method = "POST";
    request.target = target;
    request.version = "HTTP/1.1";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = body;
    return router_->Handle(Listener{ListenerRole::kMain, -1}, request);
  }

  Catalogue catalogue_;
  std::vector<Credential> credentials_;
  // 30 seconds after the signed timestamp, inside the accepted window.
  std::time_t now_ = TimestampTime() + 30;
  std::unique_ptr<SimRouter> router_;
};

TEST_F(GatewayTest, AcceptsARequestSignedWithAnIndependentDigest) {
  const auto& pair = credentials_[0];
  const std::string id = std::to_string(fixture::kShirtWithSkus);
  // The digest comes from md5sum rather than from TopSignature, so a shared mistake in the signing
  // code cannot make both sides agree.
  const std::string sign = Upper(Md5Sum(SignedText(pair.key, pair.secret, id)));
  ASSERT_EQ(sign.size(), 32u);

  const RoutedReply accepted = Get(Query(pair.key, id, sign));
  EXPECT_EQ(accepted.route, "gateway");
  EXPECT_NE(accepted.reply.body.find("itemId:'" + id + "',"), std::string::npos);
}

TEST_F(GatewayTest, RefusesWrongSignaturesKeysAndTimes) {
  const auto& pair = credentials_[0];
  const std::string id = std::to_string(fixture::kShirtWithSkus);
  const std::string good = Upper(Md5Sum(SignedText(pair.key, pair.secret, id)));
  std::string altered = good;
  // Swaps one hex digit for a different one: A becomes B, and anything else becomes A.
  altered[5] = altered[5] == 'A' ? 'B' : 'A';
  // The old rule put the secret only in front.
  const std::string signedText = SignedText(pair.key, pair.secret, id);
  // Drops the trailing secret, leaving the secret only in front.
  const std::string legacy = Upper(Md5Sum(signedText.substr(0, signedText.size() - pair.secret.size())));
  std::string lowercase = good;
  // The same digest with a to f lowercased; the gateway must demand uppercase.
  for (char& c : lowercase) c = static_cast<char>(c >= 'A' && c <= 'F' ? c + 32 : c);

  struct Case {
    const char* what;
    std::string query;
    const char* code;
  } cases[] = {
      {"altered signature", Query(pair.key, id, altered), "<code>25</code>"},
      {"legacy rule", Query(pair.key, id, legacy), "<code>25</code>"},
      {"lowercase digits", Query(pair.key, id, lowercase), "<code>25</code>"},
      {"unknown key", Query("23180000", id, good), "<code>29</code>"},
      {"item id changed after signing", Query(pair.key, id + "1", good), "<code>25</code>"},
  };
  // Every refusal must take the refused route, carry its expected error code and contain no item
  // data.
  for (const auto& c : cases) {
    const RoutedReply refused = Get(c.query);
    EXPECT_EQ(refused.route, "gateway-refused") << c.what;
    EXPECT_NE(refused.reply.body.find(c.code), std::string::npos) << c.what << ": " << refused.reply.body;
    EXPECT_EQ(refused.reply.body.find("itemId"), std::string::npos) << c.what;
  }

  // 11 minutes after the timestamp; with 30 seconds accepted, this shows the allowed skew lies
  // between the two.
  now_ = TimestampTime() + 11 * 60;
  const RoutedReply late = Get(Query(pair.key, id, good));
  EXPECT_NE(late.reply.body.find("<code>31</code>"), std::string::npos) << late.reply.body;
}

// The pairs are given out of name order, so TopSignature must sort them itself.
TEST(TopSignature, MatchesThePublishedVectorAndNotTheLegacyRule) {
  const QueryPairs parameters = {{"method", "taobao.item.seller.get"},
                                 {"app_key", "12345678"},
                                 {"session", "test"},
                                 {"timestamp", "2016-01-01 12:00:00"},
                                 {"format", "json"},
                                 {"v", "2.0"},
                                 {"sign_method", "md5"},
                                 {"fields", "num_iid,title,nick,price,num"},
                                 {"num_iid", "11223344"}};
  EXPECT_EQ(TopSignature(parameters, "helloworld"), "66987CB115214E59E6EC978214934FB8");
  // For the two-pair input the listed digest must not come out, while the one on the next line
  // must.
  EXPECT_NE(TopSignature({{"fields", "nick,sex"}, {"nick", "winwindg"}}, "carver"), "E780A69E04E438846FAF25AD28047415");
  EXPECT_EQ(TopSignature({{"fields", "nick,sex"}, {"nick", "winwindg"}}, "carver"), "8EE2A00D8949D5A22579DA12A64D4B71");
}

TEST_F(GatewayTest, ProxyServiceChecksTheDigestOfIdAndSecret) {
  const auto& proxy = credentials_[1];
  // The proxy credential's key has "99" from index 6 on.
  ASSERT_EQ(proxy.key.substr(6), "99");
  const std::string id = std::to_string(fixture::kFood);
  // The proxy digest is lowercase MD5 of the id followed directly by the secret.
  const std::string m = Md5Sum(id + proxy.secret);

  const RoutedReply accepted = Post("/item_get", "_id=" + id + "&m=" + m);
  EXPECT_EQ(accepted.route, "proxy");
  EXPECT_NE(accepted.reply.body.find("itemId:'" + id + "',"), std::string::npos);

  // A digest made with the gateway's secret is refused, so the proxy accepts only its own secret.
  const RoutedReply gatewaySecret = Post("/item_get", "_id=" + id + "&m=" + Md5Sum(id + credentials_[0].secret));
  EXPECT_EQ(gatewaySecret.reply.status, 403);
  // Uppercase digits are refused here, the opposite of the gateway's rule.
  const RoutedReply upper = Post("/item_get", "_id=" + id + "&m=" + Upper(m));
  EXPECT_EQ(upper.reply.status, 403);
}

}  // namespace
}  // namespace vendral::marketsim
