#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/cookie_store.h"

namespace vendral::net {

// The cookie a reply line "Set-Cookie: name=data" sets for http://host: its value, path, domain
// (a parent domain of the host only, never another site), secure flag and expiry (max-age before
// expires; a past one as 1). None for a name that is empty, starts with '#', or holds ';' or a
// control character, and for data or a host with control characters.
std::optional<StoredCookie> CookieFromReply(std::string_view host, std::string_view name, std::string_view data);

// True when the cookie can stand as a Netscape line: a domain and a name, no '#' opening the name,
// no control characters anywhere.
bool Storable(const StoredCookie& cookie);

// Seconds since 1970 UTC of a cookie's "expires" date; none when it cannot be read. The transport's
// own date reader (libcurl's on Linux).
std::optional<long long> ParseCookieDate(const std::string& date);

}  // namespace vendral::net
