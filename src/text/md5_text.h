#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vendral::text {

// The 16 digest bytes of MD5 (RFC 1321) over `data`.
std::array<unsigned char, 16> Md5Digest(std::string_view data);

// MD5 of `data` as 32 lowercase hex digits, or with `shortForm` the 16 digits at positions 9..24.
std::string Md5Text(std::string_view data, bool shortForm = false);

// Lowercase or uppercase hex of arbitrary bytes.
std::string HexText(std::string_view bytes, bool upperCase = false);

}  // namespace vendral::text
