/*
 * Turns arbitrary bytes into hex text and formats MD5 digests as 32 or 16 hex digits.
 */
#include "text/md5_text.h"

namespace vendral::text {

std::string HexText(std::string_view bytes, bool upperCase) {
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    // The high nibble goes first, so byte 0x3C gives "3" and then "c".
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0F]);
  }
  return out;
}

std::string Md5Text(std::string_view data, bool shortForm) {
  auto digest = Md5Digest(data);
  std::string full = HexText(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
  // substr(8, 16) keeps digits 9 through 24, the middle half of the 32.
  return shortForm ? full.substr(8, 16) : full;
}

}  // namespace vendral::text
