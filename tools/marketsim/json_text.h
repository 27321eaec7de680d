#pragma once

#include <string>
#include <string_view>

namespace vendral::marketsim {

// Escapes GBK text for a JSON string: quote, backslash and control characters; with `escapeSlash`
// also "/" as "\/", as the property tool writes it. Double-byte characters pass unchanged, their
// trail byte included (it may be 0x5C, a backslash).
inline std::string JsonEscape(std::string_view text, bool escapeSlash) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      out.push_back(text[i]);
      // The trail byte of a GBK character may be "\\" (0x5C); it belongs to the character.
      if (i + 1 < text.size()) out.push_back(text[++i]);
      continue;
    }
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '/':
        out += escapeSlash ? "\\/" : "/";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out.push_back(kHex[byte >> 4]);
          out.push_back(kHex[byte & 15]);
        } else {
          out.push_back(static_cast<char>(byte));
        }
    }
  }
  return out;
}

}  // namespace vendral::marketsim
