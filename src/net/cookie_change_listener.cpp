#include "net/cookie_store.h"

// The change listener, the same for every system's cookie store.
namespace vendral::net {

void CookieStore::SetChangeListener(std::function<void()> listener) {
  std::lock_guard lock(listenerMutex_);
  listener_ = std::move(listener);
}

void CookieStore::Changed() {
  std::lock_guard lock(listenerMutex_);
  if (listener_) listener_();
}

}  // namespace vendral::net
