#pragma once

#include <QObject>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "net/cookie_store.h"

class QNetworkCookie;
class QWebEngineCookieStore;

namespace vendral::gui {

// Keeps the program's cookie jar (the libcurl store that listings, single items and runs use) and
// the shared browser profile's cookie store alike, both ways: a cookie the login window's page sets
// reaches the jar, so listings carry the login; one a listing page sets reaches the profile, so the
// login window sees it and it outlives the program with the profile. Lives on the UI thread; the jar
// may change on any thread, and its changes are taken over from the event loop.
class CookieMirror final : public QObject {
  Q_OBJECT

 public:
  // Loads the profile's stored cookies into the jar and the jar's into the profile. The profile's
  // store and the jar must outlive the mirror.
  CookieMirror(QWebEngineCookieStore& profileStore, std::shared_ptr<net::CookieStore> jar, QObject* parent = nullptr);
  ~CookieMirror() override;

  // Hands the jar's changes since the last call to the profile now (otherwise they go from the
  // event loop soon after they happen).
  void TakeOverJarChanges();

 private:
  // A cookie is told apart by where it is sent and its name; its value and attributes may change.
  using Key = std::tuple<bool, std::string, std::string, std::string>;  // tail match, domain, path, name
  static Key KeyOf(const net::StoredCookie& cookie);

  void OnProfileCookieAdded(const QNetworkCookie& cookie);
  void OnProfileCookieRemoved(const QNetworkCookie& cookie);

  QWebEngineCookieStore& profileStore_;
  std::shared_ptr<net::CookieStore> jar_;
  // What each side is known to hold: the profile as its signals told, the jar as last read. A
  // change is handed over only when the other side does not already hold it, so nothing echoes.
  std::map<Key, net::StoredCookie> inProfile_;
  std::map<Key, net::StoredCookie> inJar_;
  std::atomic<bool> takeOverQueued_{false};
};

}  // namespace vendral::gui
