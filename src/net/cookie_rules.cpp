#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <vector>

#include "net/cookie_rules.h"

// How cookies are read from replies and written as lines, the same whatever holds them.
namespace vendral::net {
namespace {

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool Storable(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

bool IsIpAddress(std::string_view host) {
  return !host.empty() && std::all_of(host.begin(), host.end(),
                                      [](char c) { return c == '.' || std::isdigit(static_cast<unsigned char>(c)); });
}

constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";

}  // namespace

std::optional<StoredCookie> ParseCookieLine(std::string_view line) {
  StoredCookie cookie;
  if (line.starts_with(kHttpOnlyPrefix)) {
    cookie.httpOnly = true;
    line.remove_prefix(kHttpOnlyPrefix.size());
  } else if (line.starts_with("#")) {
    return std::nullopt;
  }
  std::vector<std::string_view> fields;
  while (fields.size() < 6) {
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    fields.push_back(line.substr(0, tab));
    line.remove_prefix(tab + 1);
  }
  fields.push_back(line);  // the value may itself hold a tab
  std::string_view domain = fields[0];
  if (domain.starts_with('.')) domain.remove_prefix(1);
  cookie.domain = std::string(domain);
  cookie.tailMatch = fields[1] == "TRUE";
  cookie.path = std::string(fields[2]);
  cookie.secure = fields[3] == "TRUE";
  const std::string expires(fields[4]);
  char* digitsEnd = nullptr;
  cookie.expires = std::strtoll(expires.c_str(), &digitsEnd, 10);
  if (digitsEnd == expires.c_str() || *digitsEnd != '\0') return std::nullopt;
  cookie.name = std::string(fields[5]);
  cookie.value = std::string(fields[6]);
  if (cookie.domain.empty() || cookie.name.empty()) return std::nullopt;
  return cookie;
}

std::string CookieLine(const StoredCookie& cookie) {
  // A domain cookie is written with its leading dot, the way libcurl writes it.
  return std::string(cookie.httpOnly ? kHttpOnlyPrefix : "") + (cookie.tailMatch ? "." : "") + cookie.domain + "\t" +
         (cookie.tailMatch ? "TRUE" : "FALSE") + "\t" + cookie.path + "\t" + (cookie.secure ? "TRUE" : "FALSE") + "\t" +
         std::to_string(cookie.expires) + "\t" + cookie.name + "\t" + cookie.value;
}

std::optional<StoredCookie> CookieFromReply(std::string_view host, std::string_view name, std::string_view data) {
  name = TrimSpaces(name);
  const std::string lowerHost = Lower(TrimSpaces(host));
  // '#' would turn the Netscape line into a comment; controls would break the line format.
  if (name.empty() || name.front() == '#' || name.find(';') != std::string_view::npos || !Storable(name) ||
      !Storable(data) || lowerHost.empty() || !Storable(lowerHost))
    return std::nullopt;

  const auto valueEnd = data.find(';');
  const std::string_view value = TrimSpaces(data.substr(0, valueEnd));
  std::string domain = lowerHost;
  bool tailMatch = false;
  std::string path = "/";
  bool secure = false;
  long long expires = 0;  // 0: a session cookie
  bool maxAgeSeen = false;
  std::string_view attributes = valueEnd == std::string_view::npos ? std::string_view() : data.substr(valueEnd + 1);
  while (!attributes.empty()) {
    const auto end = attributes.find(';');
    const std::string_view attribute = TrimSpaces(attributes.substr(0, end));
    attributes = end == std::string_view::npos ? std::string_view() : attributes.substr(end + 1);
    const auto equals = attribute.find('=');
    const std::string key = Lower(TrimSpaces(attribute.substr(0, equals)));
    const std::string argument(equals == std::string_view::npos ? std::string_view()
                                                                : TrimSpaces(attribute.substr(equals + 1)));
    if (key == "domain" && !argument.empty()) {
      std::string wanted = Lower(argument);
      if (wanted.front() == '.') wanted.erase(0, 1);
      // A server may widen a cookie to a parent domain of its host, never to another site.
      const bool parent = lowerHost.size() > wanted.size() &&
                          lowerHost.compare(lowerHost.size() - wanted.size(), wanted.size(), wanted) == 0 &&
                          lowerHost[lowerHost.size() - wanted.size() - 1] == '.' && !IsIpAddress(lowerHost) &&
                          wanted.find('.') != std::string::npos;
      if (wanted == lowerHost || parent) {
        domain = wanted;
        tailMatch = parent || !IsIpAddress(lowerHost);
      }
    } else if (key == "path" && !argument.empty() && argument.front() == '/') {
      path = argument;
    } else if (key == "secure") {
      secure = true;
    } else if (key == "max-age" && !argument.empty()) {
      char* digitsEnd = nullptr;
      const long long seconds = std::strtoll(argument.c_str(), &digitsEnd, 10);
      if (digitsEnd && *digitsEnd == '\0') {
        // A lifetime too long to add to the clock (strtoll gives its limit for longer digits) lasts
        // as long as a time can say.
        const auto now = static_cast<long long>(std::time(nullptr));
        constexpr long long kLatest = std::numeric_limits<long long>::max();
        expires = seconds <= 0 ? 1 : seconds > kLatest - now ? kLatest : now + seconds;
        maxAgeSeen = true;
      }
    } else if (key == "expires" && !maxAgeSeen) {
      if (const std::optional<long long> when = ParseCookieDate(argument)) expires = *when <= 0 ? 1 : *when;
    }
  }
  StoredCookie cookie;
  cookie.domain = std::move(domain);
  cookie.tailMatch = tailMatch;
  cookie.path = std::move(path);
  cookie.secure = secure;
  cookie.expires = expires;
  cookie.name = std::string(name);
  cookie.value = std::string(value);
  return cookie;
}

bool Storable(const StoredCookie& cookie) {
  // Tabs separate the line's fields and controls end it; '#' would make the line a comment.
  return !cookie.domain.empty() && !cookie.name.empty() && cookie.name.front() != '#' && Storable(cookie.domain) &&
         Storable(cookie.path) && Storable(cookie.name) && Storable(cookie.value);
}

}  // namespace vendral::net
