#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vendral::net {

// Where the page client (TimedRequest's worker) sends an address. The rules read the text rather
// than parse a URL: "https://" anywhere in it makes the request secure; the host is what comes before
// the first '/' or ':' once every "http://" and "https://" is taken out; the target starts at the
// first '/' after the host's first appearance.
struct PageAddress {
  bool https = false;  // "https://" anywhere in the address, letter case ignored
  std::string host;    // lower case
  uint16_t port = 0;   // 0: the address names no usable port
  std::string object;  // request target, query included; "/" when the address has no path
};
PageAddress ParsePageAddress(std::string_view address);

// Where GuardedFetch sends an address ("http://" scheme or none).
struct FetchAddress {
  std::string host;   // lower case
  uint16_t port = 0;  // 0: no usable port (an "https://" address ends up here)
  std::string object;
};
FetchAddress ParseFetchAddress(std::string_view address);

// True for a host name libcurl may be given as is: letters, digits, '-', '.', '_'. Anything else
// (user information, a second scheme, blanks) would change where the request goes.
bool IsPlainHostName(std::string_view host);

// True when the text holds a control character (CR, LF, NUL, ...) that would split a header line.
bool HasControlCharacter(std::string_view text);

// The target as it can stand in a request line: blanks, control bytes and '#' percent-encoded,
// everything else unchanged. Signatures are computed over the unencoded text.
std::string EncodeRequestTarget(std::string_view target);

// "http://host:port/target" or "https://...", ready for libcurl.
std::string TransferUrl(bool https, const std::string& host, uint16_t port, std::string_view object);

}  // namespace vendral::net
