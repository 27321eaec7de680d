#pragma once

#include <string>

namespace vendral::win32 {

// The window speaks UTF-16 to the system and UTF-8 to the program; these convert at that edge. A
// broken sequence becomes U+FFFD rather than ending the text.
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

}  // namespace vendral::win32
