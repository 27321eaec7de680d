#include "gui/browser/cookie_mirror.h"

#include <QDateTime>
#include <QNetworkCookie>
#include <QUrl>
#include <QWebEngineCookieStore>

namespace vendral::gui {
namespace {

desktop::SharedCookie FromProfile(const QNetworkCookie& cookie) {
  desktop::SharedCookie shared;
  QString domain = cookie.domain();
  // The profile writes a domain cookie with its leading dot and a host-only one without.
  shared.tailMatch = domain.startsWith(QLatin1Char('.'));
  if (shared.tailMatch) domain.remove(0, 1);
  shared.domain = domain.toLower().toStdString();
  shared.path = cookie.path().isEmpty() ? std::string("/") : cookie.path().toStdString();
  shared.secure = cookie.isSecure();
  shared.httpOnly = cookie.isHttpOnly();
  shared.expires = cookie.isSessionCookie() ? 0 : cookie.expirationDate().toSecsSinceEpoch();
  shared.name = cookie.name().toStdString();
  shared.value = cookie.value().toStdString();
  return shared;
}

QNetworkCookie ToProfile(const desktop::SharedCookie& shared) {
  QNetworkCookie cookie(QByteArray::fromStdString(shared.name), QByteArray::fromStdString(shared.value));
  // Without a domain the cookie stays host-only for the origin's host.
  if (shared.tailMatch) cookie.setDomain(QLatin1Char('.') + QString::fromStdString(shared.domain));
  cookie.setPath(QString::fromStdString(shared.path));
  cookie.setSecure(shared.secure);
  cookie.setHttpOnly(shared.httpOnly);
  if (shared.expires != 0) cookie.setExpirationDate(QDateTime::fromSecsSinceEpoch(shared.expires, Qt::UTC));
  return cookie;
}

// The address the profile takes the cookie from: its host, over HTTPS for a secure cookie (the
// profile refuses those from a plain page).
QUrl OriginOf(const desktop::SharedCookie& shared) {
  QUrl origin;
  origin.setScheme(shared.secure ? QStringLiteral("https") : QStringLiteral("http"));
  origin.setHost(QString::fromStdString(shared.domain));
  origin.setPath(QStringLiteral("/"));
  return origin;
}

}  // namespace

CookieMirror::CookieMirror(QWebEngineCookieStore& profileStore, std::shared_ptr<net::CookieStore> jar, QObject* parent)
    : QObject(parent), profileStore_(profileStore) {
  sync_ = std::make_unique<desktop::CookieSync>(
      std::move(jar),
      desktop::CookieSync::Profile{
          [this](const desktop::SharedCookie& cookie) { profileStore_.setCookie(ToProfile(cookie), OriginOf(cookie)); },
          [this](const desktop::SharedCookie& cookie) {
            profileStore_.deleteCookie(ToProfile(cookie), OriginOf(cookie));
          }},
      [this](std::function<void()> call) { QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection); });
  connect(&profileStore_, &QWebEngineCookieStore::cookieAdded, this,
          [this](const QNetworkCookie& cookie) { sync_->ProfileAdded(FromProfile(cookie)); });
  connect(&profileStore_, &QWebEngineCookieStore::cookieRemoved, this,
          [this](const QNetworkCookie& cookie) { sync_->ProfileRemoved(FromProfile(cookie)); });
  profileStore_.loadAllCookies();  // each stored cookie comes as cookieAdded
}

CookieMirror::~CookieMirror() {
  disconnect(&profileStore_, nullptr, this, nullptr);
}

}  // namespace vendral::gui
