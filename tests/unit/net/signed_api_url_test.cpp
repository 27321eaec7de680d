/*
 * Tests the helpers that build signed REST gateway addresses. They cover the time stamp format,
 * the exchange sort that orders parameters by name, the MD5 signature and the full URL from
 * BuildSignedApiUrl. Signatures are checked against the system md5sum tool and against two vectors
 * from a JSON data file. The first vector must match and the second must not, though it must match
 * the value the file gives for the current rule.
 */
#include "net/signed_api_url.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

namespace vendral::net {
namespace {}  // namespace

// Lets gtest print an ApiParameter as name=value in failure messages. It sits in the parameter's
// namespace so that lookup finds it.
void PrintTo(const ApiParameter& pair, std::ostream* out) {
  *out << pair.name << "=" << pair.value;
}

namespace {

// Returns the same instant on every call, so a built URL does not depend on when the test runs.
class FixedClock final : public text::LocalClock {
 public:
  explicit FixedClock(text::LocalDateTime now) : now_(now) {}
  text::LocalDateTime Now() const override { return now_; }

 private:
  text::LocalDateTime now_;
};

// MD5 of `text` as md5sum prints it, computed by the system tool over the same bytes.
std::string Md5SumOf(const std::string& text) {
  // mkstemp replaces the XXXXXX with a unique name and creates the file, which is then reopened to
  // write the text in binary.
  char path[] = "/tmp/vendral-sign-XXXXXX";
  const int fd = ::mkstemp(path);
  EXPECT_GE(fd, 0);
  ::close(fd);
  std::ofstream(path, std::ios::binary) << text;
  // md5sum prints 32 hex digits followed by a blank and the file name. Reading up to 64 bytes and
  // keeping the first 32 isolates the digest, and upper-casing matches the signature's capitals.
  std::string output(64, '\0');
  FILE* pipe = ::popen(("md5sum " + std::string(path)).c_str(), "r");
  const size_t read = pipe ? std::fread(output.data(), 1, output.size(), pipe) : 0;
  if (pipe) ::pclose(pipe);
  std::remove(path);
  output.resize(std::min<size_t>(read, 32));
  for (char& c : output) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return output;
}

// The "key": "value" pairs of one JSON object text (flat, string values only).
std::map<std::string, std::string> StringMembers(const std::string& objectText) {
  std::map<std::string, std::string> members;
  // Matches only members with string values. Members of nested objects match too, and when a name
  // repeats, emplace keeps the first one met.
  const std::regex member("\"([^\"]+)\"\\s*:\\s*\"([^\"]*)\"");
  for (std::sregex_iterator it(objectText.begin(), objectText.end(), member), end; it != end; ++it)
    members.emplace((*it)[1], (*it)[2]);
  return members;
}

TEST(SignedApiUrl, TimeStampsHaveTwoDigitFields) {
  // Each field is zero-padded to two digits, and the milliseconds are dropped.
  EXPECT_EQ(ApiTimeStamp({2013, 3, 5, 9, 5, 7, 0}), "2013-03-05 09:05:07");
  EXPECT_EQ(ApiTimeStamp({1999, 12, 31, 23, 59, 59, 999}), "1999-12-31 23:59:59");
}

TEST(SignedApiUrl, TheExchangeSortLeavesEqualNamesAsItsSwapsDo) {
  std::vector<ApiParameter> pairs = {{"b", "1"}, {"a", "x"}, {"b", "2"}, {"a", "y"}, {"B", "0"}, {"\xB0\xA1", "gbk"}};
  ExchangeSortByName(pairs);
  // Byte order puts capitals first and GBK bytes last; the two "a" pairs end up reversed, which a
  // stable sort would not do.
  const std::vector<ApiParameter> expected = {{"B", "0"}, {"a", "y"}, {"a", "x"},
                                              {"b", "1"}, {"b", "2"}, {"\xB0\xA1", "gbk"}};
  EXPECT_EQ(pairs, expected);
}

TEST(SignedApiUrl, MatchesThePublicVectorAndNotTheLegacyRule) {
  std::ifstream file(std::string(VENDRAL_TEST_DATA_DIR) + "/top-sign-vectors.json");
  ASSERT_TRUE(file) << "sample vectors missing";
  const std::string json((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Each vector starts at its "source" member; its parameters are the one nested object in it.
  const auto legacyAt = json.find("\"source\"", json.find("\"source\"") + 1);
  ASSERT_NE(legacyAt, std::string::npos);
  const std::string modernText = json.substr(0, legacyAt);
  const std::string legacyText = json.substr(legacyAt);
  auto paramsOf = [](const std::string& vector) {
    // Takes the text from the first { after "params" up to the next }, which works only while the
    // params object is flat.
    const auto open = vector.find('{', vector.find("\"params\""));
    return StringMembers(vector.substr(open, vector.find('}', open) - open));
  };
  const auto modern = StringMembers(modernText);
  const auto modernParams = paramsOf(modernText);
  const auto legacy = StringMembers(legacyText);
  const auto legacyParams = paramsOf(legacyText);
  ASSERT_EQ(modern.at("expected"), "66987CB115214E59E6EC978214934FB8");

  SignedApiCall call;
  call.appKey = modernParams.at("app_key");
  call.appSecret = modern.at("secret");
  call.session = modernParams.at("session");
  call.format = modernParams.at("format");
  call.signMethod = modernParams.at("sign_method");
  call.methodName = modernParams.at("method");
  call.parameters = {{"fields", modernParams.at("fields")}, {"num_iid", modernParams.at("num_iid")}};
  // Set to the vector's own time. The assertion confirms the time stamp matches before any
  // signature is compared.
  const FixedClock clock({2016, 1, 1, 12, 0, 0, 0});
  ASSERT_EQ(ApiTimeStamp(clock.Now()), modernParams.at("timestamp"));
  const std::string url = BuildSignedApiUrl("gw.example", call, clock);
  // The signature is the last 32 characters of the built URL.
  EXPECT_EQ(url.substr(url.size() - 32), modern.at("expected"));
  // Confirms the vector itself: hashing the secret, the string to sign and the secret again yields
  // the expected value.
  EXPECT_EQ(Md5SumOf(modern.at("secret") + modern.at("string_to_sign_without_secrets") + modern.at("secret")),
            modern.at("expected"));

  std::vector<ApiParameter> legacyPairs;
  // The map hands back its pairs in name order, and ExchangeSortByName then orders them as the
  // signer expects.
  for (const auto& [name, value] : legacyParams) legacyPairs.push_back({name, value});
  ExchangeSortByName(legacyPairs);
  const std::string ours = ApiSignature(legacy.at("secret"), legacyPairs);
  // On the second vector's parameters, the current rule must give the value the file lists for the
  // new rule and differ from that vector's expected value.
  EXPECT_EQ(ours, legacy.at("same_params_with_new_md5_rule_would_give"));
  EXPECT_NE(ours, legacy.at("expected"));
}

TEST(SignedApiUrl, BuildsTheItemRequestWithBlanksAndWithoutEmptyPairs) {
  const std::string fields = "title,cid ";  // a final blank, as the item client sends it
  SignedApiCall call;
  call.appKey = "12345698";
  call.appSecret = "0123456789abcdef0123456789abcdef";
  call.methodName = "taobao.item.get";
  call.parameters = {{"fields", fields}, {"num_iid", "42"}, {"", "nameless"}, {"empty", ""}};
  const FixedClock clock({2013, 3, 5, 9, 5, 7, 0});
  // The signed text is the secret, then each name directly followed by its value in sorted order
  // with no separators, then the secret again. The defaults for format, sign_method and v appear,
  // and the nameless and empty-valued pairs do not.
  const std::string signedText = call.appSecret +
                                 "app_key12345698fieldstitle,cid formatxmlmethodtaobao.item.getnum_iid42sign_methodmd5"
                                 "timestamp2013-03-05 09:05:07v2.0" +
                                 call.appSecret;
  // The blanks in fields and in the time stamp stay unencoded in this address, and the two dropped
  // pairs leave no trace.
  EXPECT_EQ(BuildSignedApiUrl("gw.example:8080", call, clock),
            "http://gw.example:8080/router/rest?app_key=12345698&fields=title,cid &format=xml&method=taobao.item.get"
            "&num_iid=42&sign_method=md5&timestamp=2013-03-05 09:05:07&v=2.0&sign=" +
                Md5SumOf(signedText));
  EXPECT_EQ(call.parameters.size(), 4u) << "the caller's list is copied";

  SignedApiCall noKey = call;
  noKey.appKey.clear();
  // An empty app key or an empty secret makes the builder return an empty string instead of an
  // unsigned address.
  EXPECT_EQ(BuildSignedApiUrl("gw.example", noKey, clock), "");
  SignedApiCall noSecret = call;
  noSecret.appSecret.clear();
  EXPECT_EQ(BuildSignedApiUrl("gw.example", noSecret, clock), "");
}

}  // namespace
}  // namespace vendral::net
