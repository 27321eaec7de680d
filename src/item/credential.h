#pragma once

#include <string>

namespace vendral::item {

// One open-platform credential pair. The secret is never logged or written anywhere.
struct Credential {
  std::string appKey;     // 8 characters
  std::string appSecret;  // 32 characters
};

}  // namespace vendral::item
