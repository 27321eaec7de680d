#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vendral::net {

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

  // Every cookie held, one line each in the Netscape cookie-file form.
  std::vector<std::string> Lines() const;

  void Clear();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vendral::net
