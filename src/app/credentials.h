#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "package/credential.h"

namespace vendral::app {

using package::Credential;

// Parses the configuration service's answer: entries "KEY:SECRET" separated by ",", blanks and
// line breaks around them trimmed. Entries of any other form are left out.
std::vector<Credential> ParseCredentialList(std::string_view answer);

// The message shown and logged when fewer than two pairs arrived (GBK).
const std::string& CredentialFailureMessage();

}  // namespace vendral::app
