/*
 * Checks the parsing of app-key lists: ParseCredentialList keeps only well-formed key:secret
 * pairs, CheckKeyText reports each entry's line, position and problem, and MaskKey hides all but
 * the ends of a key.
 */
#include "app/credentials.h"

#include <gtest/gtest.h>

namespace vendral::app {
namespace {

TEST(CredentialList, OnlyWholeEightAndThirtyTwoCharacterPairsCount) {
  const std::string secret(32, 's');
  const std::string other(32, 't');
  // A pair counts only with an 8-character key and a 32-character secret split at the first colon.
  // Entries are separated by commas or line breaks, blanks around them are trimmed, and empty
  // entries are skipped.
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
    // Every pair that is kept has a 32-character secret. In the last case the 16 + 1 + 15
    // characters after the first colon make 32, the second colon included.
    for (const auto& pair : pairs) EXPECT_EQ(pair.appSecret.size(), 32u);
  }
}

// Each entry is checked where it stands, so the key page and `keys import` can say beside a line what
// is wrong with it; a pasted full-width letter counts as one character, not three bytes.
TEST(CredentialList, EachEntryIsCheckedWhereItStands) {
  const std::string secret(32, 's');
  const struct {
    std::string text;
    std::vector<std::string> found;  // "line.item/items problem length" per entry
  } cases[] = {
      {"12345678:" + secret, {"1.1/1 ok 0"}},
      {"# a note\n\n12345678:" + secret + "\n", {"3.1/1 ok 0"}},
      {"1234567:" + secret, {"1.1/1 key 7"}},
      {"12345678:" + secret.substr(1), {"1.1/1 secret 31"}},
      {"12345678" + secret, {"1.1/1 colon 0"}},
      {"1234567８:" + secret, {"1.1/1 character 0"}},  // a full-width digit: 8 characters, not 8 bytes
      {"1234 678:" + secret, {"1.1/1 character 0"}},
      {"12345678:" + secret + ",87654321:x\r\n\r\nabc", {"1.1/2 ok 0", "1.2/2 secret 1", "3.1/1 colon 0"}},
  };
  // Turns each problem into the short word used in the expected strings; "?" is returned only for
  // a value the switch does not list.
  const auto name = [](KeyProblem problem) {
    switch (problem) {
      case KeyProblem::None:
        return "ok";
      case KeyProblem::NoColon:
        return "colon";
      case KeyProblem::KeyLength:
        return "key";
      case KeyProblem::SecretLength:
        return "secret";
      case KeyProblem::BadCharacter:
        return "character";
    }
    return "?";
  };
  for (const auto& c : cases) {
    std::vector<std::string> found;
    for (const KeyEntry& entry : CheckKeyText(c.text)) {
      found.push_back(std::to_string(entry.line) + "." + std::to_string(entry.item) + "/" +
                      std::to_string(entry.itemsOnLine) + " " + name(entry.problem) + " " +
                      std::to_string(entry.length));
      // An entry carries a secret only when it has no problem, so a faulty entry's pair can never
      // be used by mistake.
      EXPECT_EQ(entry.pair.appSecret.empty(), entry.problem != KeyProblem::None) << c.text;
    }
    EXPECT_EQ(found, c.found) << c.text;
  }
}

TEST(CredentialList, KeysAreShownWithTheirFirstAndLastCharactersOnly) {
  // Only the middle characters are starred; a two-character key is starred completely and an empty
  // key stays empty.
  EXPECT_EQ(MaskKey("12345678"), "1******8");
  EXPECT_EQ(MaskKey("ab"), "**");
  EXPECT_EQ(MaskKey(""), "");
}

}  // namespace
}  // namespace vendral::app
