#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vendral::net {

// One cookie as a line of the Netscape cookie file holds it.
struct StoredCookie {
  std::string domain;      // without a leading dot
  bool tailMatch = false;  // also sent to the domain's subdomains (a "domain=" cookie)
  std::string path = "/";
  bool secure = false;
  bool httpOnly = false;
  long long expires = 0;  // seconds since 1970 UTC; 0: a session cookie
  std::string name;
  std::string value;
  friend bool operator==(const StoredCookie&, const StoredCookie&) = default;
};

// Reads a line in the form Lines() gives (a "#HttpOnly_" prefix included); nothing for a comment, a
// line without its seven fields, or one without a domain or name.
std::optional<StoredCookie> ParseCookieLine(std::string_view line);
// The line Put() takes for `cookie`.
std::string CookieLine(const StoredCookie& cookie);

// The process-wide cookie store that later requests use: a libcurl share object holding the cookies,
// locked for use from any thread. The program makes one and passes it to the request facilities.
class CookieStore {
 public:
  CookieStore();
  ~CookieStore();
  CookieStore(const CookieStore&) = delete;
  CookieStore& operator=(const CookieStore&) = delete;

  // Keeps the cookie a reply line "Set-Cookie: name=data" sets for http://host. `data` is the value
  // followed by its attributes (path, domain, expires, max-age, secure); an expiry in the past
  // deletes the cookie. Names that are empty or not storable are ignored.
  void Store(std::string_view host, std::string_view name, std::string_view data);

  // Keeps `cookie` as it stands (another cookie store's copy of it); an expiry in the past deletes
  // the stored cookie of that domain, path and name. A cookie with control characters, or without a
  // domain or name, is ignored.
  void Put(const StoredCookie& cookie);

  // Every cookie held, one line each in the Netscape cookie-file form.
  std::vector<std::string> Lines() const;

  void Clear();

  // Called after every change made through Store, Put or Clear, on the thread that made it (request
  // threads among them). The listener must return quickly and must not change the store; an empty
  // one removes it, and once that call returns the old listener is not called any more.
  void SetChangeListener(std::function<void()> listener);

 private:
  struct Impl;
  void Changed();

  std::unique_ptr<Impl> impl_;  // the system's cookie holder (libcurl's share, or the Windows build's own)
  std::mutex listenerMutex_;    // guards listener_ and is held while it runs
  std::function<void()> listener_;
};

}  // namespace vendral::net
