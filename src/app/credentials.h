#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vendral::app {

// One open-platform credential pair. The secret is never logged or written anywhere.
struct Credential {
  std::string appKey;     // 8 characters
  std::string appSecret;  // 32 characters
};

// Parses the configuration service's answer: entries "KEY:SECRET" separated by ",", blanks and
// line breaks around them trimmed. Entries of any other form are left out.
std::vector<Credential> ParseCredentialList(std::string_view answer);

// The message shown and logged when fewer than two pairs arrived (GBK).
const std::string& CredentialFailureMessage();

}  // namespace vendral::app
