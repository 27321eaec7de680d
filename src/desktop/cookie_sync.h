#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "net/cookie_store.h"

namespace vendral::desktop {

// A cookie as the browser profile and the program's jar exchange it: the jar's own record.
using SharedCookie = net::StoredCookie;

// Keeps the program's cookie jar (the one listings, single items and runs use) and the browser
// profile's cookie store alike, both ways: a cookie the login window's page sets reaches the jar,
// so listings carry the login; one a listing page sets reaches the profile, so the login window
// sees it and it outlives the program with the profile. Lives on the UI thread; the jar may change
// on any thread, and its changes are taken over through `post`.
class CookieSync {
 public:
  // What the profile's store is told to do.
  struct Profile {
    std::function<void(const SharedCookie&)> set;
    std::function<void(const SharedCookie&)> remove;
  };
  using Post = std::function<void(std::function<void()>)>;

  // Hands the jar's cookies to the profile. The jar must outlive this object.
  CookieSync(std::shared_ptr<net::CookieStore> jar, Profile profile, Post post);
  ~CookieSync();
  CookieSync(const CookieSync&) = delete;
  CookieSync& operator=(const CookieSync&) = delete;

  // The profile added or changed a cookie (its stored ones come this way at start too), or removed one.
  void ProfileAdded(const SharedCookie& cookie);
  void ProfileRemoved(SharedCookie cookie);
  // Hands the jar's changes since the last call to the profile now (otherwise they go through
  // `post` soon after they happen).
  void TakeOverJarChanges();

 private:
  // A cookie is told apart by where it is sent and its name; its value and attributes may change.
  using Key = std::tuple<bool, std::string, std::string, std::string>;  // tail match, domain, path, name
  static Key KeyOf(const SharedCookie& cookie);

  std::shared_ptr<net::CookieStore> jar_;
  Profile profile_;
  Post post_;
  // What each side is known to hold: the profile as it told, the jar as last read. A change is
  // handed over only when the other side does not already hold it, so nothing echoes.
  std::map<Key, SharedCookie> inProfile_;
  std::map<Key, SharedCookie> inJar_;
  std::shared_ptr<std::atomic<bool>> takeOverQueued_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<char> alive_ = std::make_shared<char>();  // a queued take-over checks it on the UI thread
};

}  // namespace vendral::desktop
