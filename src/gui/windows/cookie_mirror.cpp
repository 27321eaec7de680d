#include "gui/windows/cookie_mirror.h"

#include <QDateTime>
#include <QNetworkCookie>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <ctime>
#include <optional>

namespace vendral::gui {
namespace {

std::optional<net::StoredCookie> FromProfile(const QNetworkCookie& cookie) {
  net::StoredCookie stored;
  QString domain = cookie.domain();
  // The profile writes a domain cookie with its leading dot and a host-only one without.
  stored.tailMatch = domain.startsWith(QLatin1Char('.'));
  if (stored.tailMatch) domain.remove(0, 1);
  stored.domain = domain.toLower().toStdString();
  stored.path = cookie.path().isEmpty() ? std::string("/") : cookie.path().toStdString();
  stored.secure = cookie.isSecure();
  stored.httpOnly = cookie.isHttpOnly();
  stored.expires = cookie.isSessionCookie() ? 0 : cookie.expirationDate().toSecsSinceEpoch();
  stored.name = cookie.name().toStdString();
  stored.value = cookie.value().toStdString();
  if (stored.domain.empty() || stored.name.empty()) return std::nullopt;
  return stored;
}

QNetworkCookie ToProfile(const net::StoredCookie& stored) {
  QNetworkCookie cookie(QByteArray::fromStdString(stored.name), QByteArray::fromStdString(stored.value));
  // Without a domain the cookie stays host-only for the origin's host.
  if (stored.tailMatch) cookie.setDomain(QLatin1Char('.') + QString::fromStdString(stored.domain));
  cookie.setPath(QString::fromStdString(stored.path));
  cookie.setSecure(stored.secure);
  cookie.setHttpOnly(stored.httpOnly);
  if (stored.expires != 0) cookie.setExpirationDate(QDateTime::fromSecsSinceEpoch(stored.expires, Qt::UTC));
  return cookie;
}

// The address the profile takes the cookie from: its host, over HTTPS for a secure cookie (the
// profile refuses those from a plain page).
QUrl OriginOf(const net::StoredCookie& stored) {
  QUrl origin;
  origin.setScheme(stored.secure ? QStringLiteral("https") : QStringLiteral("http"));
  origin.setHost(QString::fromStdString(stored.domain));
  origin.setPath(QStringLiteral("/"));
  return origin;
}

bool Expired(const net::StoredCookie& cookie, long long now) {
  return cookie.expires != 0 && cookie.expires <= now;
}

}  // namespace

CookieMirror::CookieMirror(QWebEngineCookieStore& profileStore, std::shared_ptr<net::CookieStore> jar, QObject* parent)
    : QObject(parent), profileStore_(profileStore), jar_(std::move(jar)) {
  connect(&profileStore_, &QWebEngineCookieStore::cookieAdded, this, &CookieMirror::OnProfileCookieAdded);
  connect(&profileStore_, &QWebEngineCookieStore::cookieRemoved, this, &CookieMirror::OnProfileCookieRemoved);
  // Requests change the jar on their own threads; one queued take-over serves a burst of changes.
  jar_->SetChangeListener([this] {
    if (!takeOverQueued_.exchange(true))
      QMetaObject::invokeMethod(this, &CookieMirror::TakeOverJarChanges, Qt::QueuedConnection);
  });
  TakeOverJarChanges();
  profileStore_.loadAllCookies();  // each stored cookie comes as cookieAdded
}

CookieMirror::~CookieMirror() {
  jar_->SetChangeListener({});
  disconnect(&profileStore_, nullptr, this, nullptr);
}

CookieMirror::Key CookieMirror::KeyOf(const net::StoredCookie& cookie) {
  return {cookie.tailMatch, cookie.domain, cookie.path, cookie.name};
}

void CookieMirror::OnProfileCookieAdded(const QNetworkCookie& cookie) {
  const std::optional<net::StoredCookie> stored = FromProfile(cookie);
  if (!stored) return;
  const Key key = KeyOf(*stored);
  inProfile_[key] = *stored;
  const auto inJar = inJar_.find(key);
  if (inJar == inJar_.end() || inJar->second != *stored) jar_->Put(*stored);
}

void CookieMirror::OnProfileCookieRemoved(const QNetworkCookie& cookie) {
  std::optional<net::StoredCookie> stored = FromProfile(cookie);
  if (!stored) return;
  const Key key = KeyOf(*stored);
  inProfile_.erase(key);
  if (!inJar_.contains(key)) return;
  stored->expires = 1;  // an expiry in the past deletes the jar's copy
  jar_->Put(*stored);
}

void CookieMirror::TakeOverJarChanges() {
  takeOverQueued_ = false;
  const long long now = static_cast<long long>(std::time(nullptr));
  std::map<Key, net::StoredCookie> current;
  for (const std::string& line : jar_->Lines()) {
    std::optional<net::StoredCookie> cookie = net::ParseCookieLine(line);
    // libcurl may still list a cookie a past expiry deleted; it is never sent, so it is gone.
    if (cookie && !Expired(*cookie, now)) current[KeyOf(*cookie)] = std::move(*cookie);
  }
  for (const auto& [key, cookie] : current) {
    const auto before = inJar_.find(key);
    if (before != inJar_.end() && before->second == cookie) continue;
    const auto inProfile = inProfile_.find(key);
    if (inProfile != inProfile_.end() && inProfile->second == cookie) continue;
    inProfile_[key] = cookie;
    profileStore_.setCookie(ToProfile(cookie), OriginOf(cookie));
  }
  for (const auto& [key, cookie] : inJar_) {
    if (current.contains(key) || !inProfile_.contains(key)) continue;
    inProfile_.erase(key);
    profileStore_.deleteCookie(ToProfile(cookie), OriginOf(cookie));
  }
  inJar_ = std::move(current);
}

}  // namespace vendral::gui
