#include "net/address_parts.h"

#include <algorithm>
#include <cctype>

#include "text/gbk_codec.h"

namespace vendral::net {
namespace {

size_t FindIgnoreCase(std::string_view text, std::string_view word, size_t from = 0) {
  if (word.empty()) return from <= text.size() ? from : std::string_view::npos;
  for (size_t i = from; i + word.size() <= text.size(); ++i) {
    bool equal = true;
    for (size_t j = 0; j < word.size() && equal; ++j)
      equal =
          std::tolower(static_cast<unsigned char>(text[i + j])) == std::tolower(static_cast<unsigned char>(word[j]));
    if (equal) return i;
  }
  return std::string_view::npos;
}

std::string RemoveAll(std::string text, std::string_view word) {
  for (size_t at; (at = text.find(word)) != std::string::npos;) text.erase(at, word.size());
  return text;
}

// The port a text starts with: its leading decimal digits, whatever follows them ("8080/x" and
// "8080abc" are both 8080); 0 when the text starts with no digit or the number is above 65535.
uint16_t LeadingPort(std::string_view text) {
  unsigned long value = 0;
  size_t digits = 0;
  // The loop stops once value passes 65535, so it cannot overflow. For "70000", value grows to
  // 70000, the loop stops there, and the result is 0.
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])) && value <= 65535)
    value = value * 10 + static_cast<unsigned long>(text[digits++] - '0');
  return digits == 0 || value > 65535 ? 0 : static_cast<uint16_t>(value);
}

std::string ObjectAfterHost(std::string_view address, std::string_view host) {
  size_t hostAt = FindIgnoreCase(address, host);
  if (hostAt == std::string_view::npos) hostAt = 0;
  const size_t slash = address.find('/', hostAt);
  return slash == std::string_view::npos ? std::string("/") : std::string(address.substr(slash));
}

}  // namespace

PageAddress ParsePageAddress(std::string_view address) {
  PageAddress parts;
  parts.https = FindIgnoreCase(address, "https://") != std::string_view::npos;

  // The scheme removal here is case-sensitive; the host is what remains before the first "/" and
  // then before the first ":".
  std::string rest = RemoveAll(RemoveAll(std::string(address), "https://"), "http://");
  rest = rest.substr(0, rest.find('/'));
  parts.host = text::AsciiLower(rest.substr(0, rest.find(':')));
  parts.object = ObjectAfterHost(address, parts.host);

  std::string_view hostAndPort;
  if (FindIgnoreCase(address.substr(0, 7), "http://") == 0)
    hostAndPort = address.substr(
        7, address.find('/', 7) == std::string_view::npos ? std::string_view::npos : address.find('/', 7) - 7);
  else
    hostAndPort = address.substr(0, address.find('/'));
  const auto colon = hostAndPort.find(':');
  parts.port = colon == std::string_view::npos ? 80 : LeadingPort(hostAndPort.substr(colon + 1));

  if (parts.https) {
    // The secure port is 443, except that an address which itself starts with "https://" and names a
    // port is sent to that port (a test or simulated server listens on one of its own).
    parts.port = 443;
    if (FindIgnoreCase(address.substr(0, 8), "https://") == 0) {
      const std::string_view authority = address.substr(
          8, address.find('/', 8) == std::string_view::npos ? std::string_view::npos : address.find('/', 8) - 8);
      const auto portColon = authority.find(':');
      if (portColon != std::string_view::npos) parts.port = LeadingPort(authority.substr(portColon + 1));
    }
  }
  return parts;
}

FetchAddress ParseFetchAddress(std::string_view address) {
  FetchAddress parts;
  const auto scheme = address.find("http://");
  const size_t start = scheme == std::string_view::npos ? 0 : scheme + 7;
  const auto end = address.find('/', start);
  const std::string_view hostAndPort =
      address.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  const auto colon = hostAndPort.find(':');
  parts.host = text::AsciiLower(hostAndPort.substr(0, colon));
  parts.port = colon == std::string_view::npos ? 80 : LeadingPort(hostAndPort.substr(colon + 1));
  parts.object = ObjectAfterHost(address, parts.host);
  return parts;
}

bool IsPlainHostName(std::string_view host) {
  // Letters, digits, '-', '.' and '_' only; the empty host is refused.
  return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_';
  });
}

bool HasControlCharacter(std::string_view text) {
  // Bytes of 0x80 and above, such as GBK bytes, do not count as control characters.
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

std::string EncodeRequestTarget(std::string_view target) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(target.size());
  for (unsigned char c : target) {
    // Spaces, control bytes, DEL and '#' become %XX in upper-case hex ("#" gives "%23"). '%' and
    // bytes of 0x80 and above pass unchanged, so text that is already encoded is not encoded
    // twice.
    if (c <= 0x20 || c == 0x7F || c == '#') {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0x0F];
    } else {
      encoded += static_cast<char>(c);
    }
  }
  return encoded;
}

std::string TransferUrl(bool https, const std::string& host, uint16_t port, std::string_view object) {
  // The scheme's own port is left out, as a browser writes the address (a proxy sees it that way).
  const bool defaultPort = port == (https ? 443 : 80);
  return std::string(https ? "https://" : "http://") + host + (defaultPort ? "" : ":" + std::to_string(port)) +
         EncodeRequestTarget(object);
}

}  // namespace vendral::net
