#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "item/credential.h"

namespace vendral::app {

using item::Credential;

// Parses the configuration service's answer: entries "KEY:SECRET" separated by ",", blanks and
// line breaks around them trimmed. Entries of any other form are left out.
std::vector<Credential> ParseCredentialList(std::string_view answer);

// A run needs at least this many pairs; with fewer the program does not start.
inline constexpr size_t kMinimumCredentials = 2;

}  // namespace vendral::app
