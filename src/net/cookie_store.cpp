/*
 * Keeps the program's cookies in a libcurl share object and reaches them through one private easy
 * handle, which is attached to that share. Store turns a reply's cookie into a seven-field
 * Netscape line and hands it to libcurl with CURLOPT_COOKIELIST. Lines reads the whole list back
 * with CURLINFO_COOKIELIST, and Clear sends "ALL". Two kinds of locking work together: libcurl
 * calls the Lock and Unlock callbacks with one mutex per data kind, and accessMutex keeps the
 * single easy handle to one thread at a time.
 */
#include "net/cookie_store.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <mutex>

#include "net/curl_global.h"

namespace vendral::net {
namespace {

// Only spaces and tabs are trimmed, from both ends; an all-blank text becomes empty.
std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  // Each byte goes through unsigned char so that bytes above 0x7F never reach tolower as negative
  // values.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool Storable(std::string_view text) {
  // Bytes below 0x20 and DEL are refused; bytes above 0x7F pass because of the unsigned cast.
  return std::none_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

bool IsIpAddress(std::string_view host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) { return c == '.' || std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

struct CookieStore::Impl {
  CURLSH* share = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;  // one per kind of data the share holds
  std::mutex accessMutex;                             // guards `access`
  CURL* access = nullptr;                             // easy handle through which the store is read and written

  // The access mode is ignored, so shared and exclusive users of one data kind both take the same
  // mutex.
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<Impl*>(self)->locks[static_cast<size_t>(data)].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<Impl*>(self)->locks[static_cast<size_t>(data)].unlock();
  }
};

// The lock callbacks and their user data are set before CURLSHOPT_SHARE, so the cookie data is
// locked from its first use.
CookieStore::CookieStore() : impl_(std::make_unique<Impl>()) {
  EnsureCurlGlobal();
  impl_->share = curl_share_init();
  curl_share_setopt(impl_->share, CURLSHOPT_LOCKFUNC, &Impl::Lock);
  curl_share_setopt(impl_->share, CURLSHOPT_UNLOCKFUNC, &Impl::Unlock);
  curl_share_setopt(impl_->share, CURLSHOPT_USERDATA, impl_.get());
  curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  impl_->access = curl_easy_init();
  curl_easy_setopt(impl_->access, CURLOPT_SHARE, impl_->share);
}

CookieStore::~CookieStore() {
  // The easy handle is cleaned up first because libcurl refuses to clean up a share that a handle
  // still uses.
  curl_easy_cleanup(impl_->access);
  curl_share_cleanup(impl_->share);
}

void CookieStore::Store(std::string_view host, std::string_view name, std::string_view data) {
  name = TrimSpaces(name);
  const std::string lowerHost = Lower(TrimSpaces(host));
  // '#' would turn the Netscape line into a comment; controls would break the line format.
  if (name.empty() || name.front() == '#' || name.find(';') != std::string_view::npos || !Storable(name) ||
      !Storable(data) || lowerHost.empty() || !Storable(lowerHost))
    return;

  // "abc; Path=/x" gives the value "abc" and the attribute text " Path=/x"; with no ';' there are
  // no attributes.
  const auto valueEnd = data.find(';');
  const std::string_view value = TrimSpaces(data.substr(0, valueEnd));
  std::string domain = lowerHost;
  bool tailMatch = false;
  std::string path = "/";
  bool secure = false;
  long long expires = 0;  // 0: a session cookie
  // If max-age comes first, a later expires is skipped; if it comes second, it overwrites expires.
  // Either way max-age wins.
  bool maxAgeSeen = false;
  std::string_view attributes = valueEnd == std::string_view::npos ? std::string_view() : data.substr(valueEnd + 1);
  while (!attributes.empty()) {
    const auto end = attributes.find(';');
    const std::string_view attribute = TrimSpaces(attributes.substr(0, end));
    attributes = end == std::string_view::npos ? std::string_view() : attributes.substr(end + 1);
    const auto equals = attribute.find('=');
    // Keys are lowercased so "Secure" and "SECURE" both match; an attribute without '=' gets an
    // empty argument.
    const std::string key = Lower(TrimSpaces(attribute.substr(0, equals)));
    const std::string argument(equals == std::string_view::npos ? std::string_view() : TrimSpaces(attribute.substr(equals + 1)));
    if (key == "domain" && !argument.empty()) {
      std::string wanted = Lower(argument);
      // ".example.com" is treated the same as "example.com".
      if (wanted.front() == '.') wanted.erase(0, 1);
      // A server may widen a cookie to a parent domain of its host, never to another site.
      const bool parent = lowerHost.size() > wanted.size() &&
                          lowerHost.compare(lowerHost.size() - wanted.size(), wanted.size(), wanted) == 0 &&
                          lowerHost[lowerHost.size() - wanted.size() - 1] == '.' && !IsIpAddress(lowerHost) &&
                          wanted.find('.') != std::string::npos;
      if (wanted == lowerHost || parent) {
        domain = wanted;
        // tailMatch stays false only when the host is an IP address that equals the domain it was
        // given.
        tailMatch = parent || !IsIpAddress(lowerHost);
      }
    } else if (key == "path" && !argument.empty() && argument.front() == '/') {
      // A path that does not start with '/' is ignored and "/" remains.
      path = argument;
    } else if (key == "secure") {
      secure = true;
    } else if (key == "max-age" && !argument.empty()) {
      char* digitsEnd = nullptr;
      const long long seconds = std::strtoll(argument.c_str(), &digitsEnd, 10);
      // The whole argument must be a number, so "60s" leaves expires untouched. For example,
      // max-age=0 gives 1, a moment already past, which deletes the cookie; max-age=3600 gives now
      // plus 3600.
      if (digitsEnd && *digitsEnd == '\0') {
        expires = seconds <= 0 ? 1 : static_cast<long long>(std::time(nullptr)) + seconds;
        maxAgeSeen = true;
      }
    } else if (key == "expires" && !maxAgeSeen) {
      const time_t when = curl_getdate(argument.c_str(), nullptr);
      // An unreadable date returns -1 and is skipped; a date at or before 1970 becomes 1, so it is
      // not taken for a session cookie (0).
      if (when != -1) expires = when <= 0 ? 1 : static_cast<long long>(when);
    }
  }

  // The fields are domain, tail flag, path, secure flag, expiry, name and value, separated by
  // tabs.
  const std::string line = domain + "\t" + (tailMatch ? "TRUE" : "FALSE") + "\t" + path + "\t" +
                           (secure ? "TRUE" : "FALSE") + "\t" + std::to_string(expires) + "\t" + std::string(name) +
                           "\t" + std::string(value);
  std::lock_guard lock(impl_->accessMutex);
  curl_easy_setopt(impl_->access, CURLOPT_COOKIELIST, line.c_str());
}

std::vector<std::string> CookieStore::Lines() const {
  std::vector<std::string> lines;
  curl_slist* list = nullptr;
  {
    std::lock_guard lock(impl_->accessMutex);
    // libcurl hands back a list that it copied for the caller, so the lock can be released before
    // walking the list, which is freed after its lines are copied.
    curl_easy_getinfo(impl_->access, CURLINFO_COOKIELIST, &list);
  }
  for (curl_slist* item = list; item; item = item->next) lines.emplace_back(item->data);
  curl_slist_free_all(list);
  return lines;
}

void CookieStore::Clear() {
  std::lock_guard lock(impl_->accessMutex);
  curl_easy_setopt(impl_->access, CURLOPT_COOKIELIST, "ALL");
}

}  // namespace vendral::net
