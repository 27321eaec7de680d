#include "desktop/cookie_sync.h"

#include <ctime>
#include <optional>

namespace vendral::desktop {
namespace {

bool Expired(const SharedCookie& cookie, long long now) {
  return cookie.expires != 0 && cookie.expires <= now;
}

}  // namespace

CookieSync::CookieSync(std::shared_ptr<net::CookieStore> jar, Profile profile, Post post)
    : jar_(std::move(jar)), profile_(std::move(profile)), post_(std::move(post)) {
  // Requests change the jar on their own threads; one queued take-over serves a burst of changes.
  jar_->SetChangeListener([this, queued = takeOverQueued_, alive = std::weak_ptr<char>(alive_)] {
    if (queued->exchange(true)) return;
    post_([this, alive] {
      if (alive.lock()) TakeOverJarChanges();
    });
  });
  TakeOverJarChanges();
}

CookieSync::~CookieSync() {
  jar_->SetChangeListener({});
}

CookieSync::Key CookieSync::KeyOf(const SharedCookie& cookie) {
  return {cookie.tailMatch, cookie.domain, cookie.path, cookie.name};
}

void CookieSync::ProfileAdded(const SharedCookie& cookie) {
  if (cookie.domain.empty() || cookie.name.empty()) return;
  const Key key = KeyOf(cookie);
  inProfile_[key] = cookie;
  const auto inJar = inJar_.find(key);
  if (inJar == inJar_.end() || inJar->second != cookie) jar_->Put(cookie);
}

void CookieSync::ProfileRemoved(SharedCookie cookie) {
  if (cookie.domain.empty() || cookie.name.empty()) return;
  const Key key = KeyOf(cookie);
  inProfile_.erase(key);
  if (!inJar_.contains(key)) return;
  cookie.expires = 1;  // an expiry in the past deletes the jar's copy
  jar_->Put(cookie);
}

void CookieSync::TakeOverJarChanges() {
  *takeOverQueued_ = false;
  const long long now = static_cast<long long>(std::time(nullptr));
  std::map<Key, SharedCookie> current;
  for (const std::string& line : jar_->Lines()) {
    std::optional<SharedCookie> cookie = net::ParseCookieLine(line);
    // libcurl may still list a cookie a past expiry deleted; it is never sent, so it is gone.
    if (cookie && !Expired(*cookie, now)) current[KeyOf(*cookie)] = std::move(*cookie);
  }
  for (const auto& [key, cookie] : current) {
    const auto before = inJar_.find(key);
    if (before != inJar_.end() && before->second == cookie) continue;
    const auto inProfile = inProfile_.find(key);
    if (inProfile != inProfile_.end() && inProfile->second == cookie) continue;
    inProfile_[key] = cookie;
    profile_.set(cookie);
  }
  for (const auto& [key, cookie] : inJar_) {
    if (current.contains(key) || !inProfile_.contains(key)) continue;
    inProfile_.erase(key);
    profile_.remove(cookie);
  }
  inJar_ = std::move(current);
}

}  // namespace vendral::desktop
