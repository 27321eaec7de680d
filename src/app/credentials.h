#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "item/credential.h"

namespace vendral::app {

using item::Credential;

// What is wrong with one entry of a keys text ("KEY:SECRET").
enum class KeyProblem {
  None,          // a usable pair
  NoColon,       // no ":" between the key and the secret
  KeyLength,     // the key is not 8 characters long
  SecretLength,  // the secret is not 32 characters long
  BadCharacter,  // a blank, a control character or a character outside ASCII inside the key or the secret
};

// One entry of a keys text as it was read. Entries stand one a line or several on a line separated
// by "," (the configuration service's answer is one such line).
struct KeyEntry {
  int line = 0;         // 1-based line of the text
  int item = 0;         // 1-based entry of its line
  int itemsOnLine = 0;  // how many entries its line holds
  KeyProblem problem = KeyProblem::None;
  size_t length = 0;  // KeyLength, SecretLength: the characters found
  Credential pair;    // None: the pair; otherwise empty
};

// Checks every entry of `text`: entries are "KEY:SECRET", the first ":" splitting them, blanks and
// line breaks around them trimmed; empty entries and lines starting with "#" are left out.
std::vector<KeyEntry> CheckKeyText(std::string_view text);

// The usable pairs of a keys text, in order (CheckKeyText's entries without a problem).
std::vector<Credential> ParseCredentialList(std::string_view answer);

// A key as it may be shown: its first and last characters, every other one as "*".
std::string MaskKey(std::string_view key);

// A run needs at least this many pairs; with fewer the window opens but does not generate.
inline constexpr size_t kMinimumCredentials = 2;

}  // namespace vendral::app
