/*
 * Keeps cookies in a libcurl share object reached through one easy handle that accessMutex guards.
 * Store leaves the reply parsing to CookieFromReply, and Put leaves the checks and the line to
 * Storable and CookieLine. Each one sends a Netscape line with CURLOPT_COOKIELIST. Store, Put and
 * Clear call Changed only after releasing accessMutex. ParseCookieDate relies on libcurl's own
 * date reader.
 */
#include "net/cookie_store.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "net/cookie_rules.h"
#include "net/curl_global_posix.h"

namespace vendral::net {

std::optional<long long> ParseCookieDate(const std::string& date) {
  const time_t when = curl_getdate(date.c_str(), nullptr);
  // curl_getdate returns -1 for text it cannot read; any other value, a negative one included, is
  // passed on unchanged.
  if (when == -1) return std::nullopt;
  return static_cast<long long>(when);
}

struct CookieStore::Impl {
  CURLSH* share = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;  // one per kind of data the share holds
  std::mutex accessMutex;                             // guards `access`
  CURL* access = nullptr;                             // easy handle through which the store is read and written

  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<Impl*>(self)->locks[static_cast<size_t>(data)].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<Impl*>(self)->locks[static_cast<size_t>(data)].unlock();
  }
};

CookieStore::CookieStore() : impl_(std::make_unique<Impl>()) {
  // libcurl is set up for the process before the first share or handle is made.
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
  curl_easy_cleanup(impl_->access);
  curl_share_cleanup(impl_->share);
}

void CookieStore::Store(std::string_view host, std::string_view name, std::string_view data) {
  const std::optional<StoredCookie> cookie = CookieFromReply(host, name, data);
  if (!cookie) return;
  // The line libcurl reads: a domain cookie's domain without its dot, the flag saying it is one.
  const std::string line = cookie->domain + "\t" + (cookie->tailMatch ? "TRUE" : "FALSE") + "\t" + cookie->path + "\t" +
                           (cookie->secure ? "TRUE" : "FALSE") + "\t" + std::to_string(cookie->expires) + "\t" +
                           cookie->name + "\t" + cookie->value;
  {
    std::lock_guard lock(impl_->accessMutex);
    // The lock is held only while the handle is in use, because Changed follows and a listener
    // that reads Lines would otherwise block on this mutex.
    curl_easy_setopt(impl_->access, CURLOPT_COOKIELIST, line.c_str());
  }
  Changed();
}

void CookieStore::Put(const StoredCookie& cookie) {
  // A refused cookie reaches neither libcurl nor the change listener.
  if (!Storable(cookie)) return;
  const std::string line = CookieLine(cookie);
  {
    std::lock_guard lock(impl_->accessMutex);
    curl_easy_setopt(impl_->access, CURLOPT_COOKIELIST, line.c_str());
  }
  Changed();
}

std::vector<std::string> CookieStore::Lines() const {
  std::vector<std::string> lines;
  curl_slist* list = nullptr;
  {
    std::lock_guard lock(impl_->accessMutex);
    curl_easy_getinfo(impl_->access, CURLINFO_COOKIELIST, &list);
  }
  for (curl_slist* item = list; item; item = item->next) lines.emplace_back(item->data);
  curl_slist_free_all(list);
  return lines;
}

void CookieStore::Clear() {
  {
    std::lock_guard lock(impl_->accessMutex);
    curl_easy_setopt(impl_->access, CURLOPT_COOKIELIST, "ALL");
  }
  // Changed runs even when the store was already empty.
  Changed();
}

}  // namespace vendral::net
