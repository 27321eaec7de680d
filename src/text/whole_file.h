#pragma once

#include <string>

namespace vendral::text {

// Reads the whole file at `path` (file-name bytes) into `content`; false when it cannot be opened or
// read, `content` then untouched.
bool ReadWholeFile(const std::string& path, std::string& content);

}  // namespace vendral::text
