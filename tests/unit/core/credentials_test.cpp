#include "app/credentials.h"

#include <gtest/gtest.h>

namespace vendral::app {
namespace {

TEST(CredentialList, OnlyWholeEightAndThirtyTwoCharacterPairsCount) {
  const std::string secret(32, 's');
  const std::string other(32, 't');
  const struct {
    std::string answer;
    std::vector<std::string> keys;
  } cases[] = {
      {"", {}},
      {"12345678:" + secret, {"12345678"}},
      {"12345678:" + secret + ",87654321:" + other, {"12345678", "87654321"}},
      {" 12345678 : " + secret + " ,\r\n87654321:" + other + "\r\n", {"12345678", "87654321"}},  // blanks trimmed
      {"1234567:" + secret + ",123456789:" + secret, {}},                                        // key length
      {"12345678:" + secret + "x", {}},                                                          // secret length
      {"12345678" + secret, {}},                                                                 // no colon
      {",,12345678:" + secret + ",", {"12345678"}},                                              // empty entries
      {"12345678:" + secret.substr(0, 16) + ":" + secret.substr(0, 15), {"12345678"}},           // first colon splits
  };
  for (const auto& c : cases) {
    const auto pairs = ParseCredentialList(c.answer);
    std::vector<std::string> keys;
    for (const auto& pair : pairs) keys.push_back(pair.appKey);
    EXPECT_EQ(keys, c.keys) << c.answer;
    for (const auto& pair : pairs) EXPECT_EQ(pair.appSecret.size(), 32u);
  }
}

}  // namespace
}  // namespace vendral::app
