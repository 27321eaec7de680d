#include "gui/browser/web_profile.h"

#include <QFile>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace vendral::gui {

QString WebProfile::StorageFolder(const QString& dataFolder) {
  return dataFolder + QStringLiteral("/browser");
}

WebProfile::WebProfile(const QString& dataFolder, const QByteArray& trustedCertificates, QObject* parent)
    : QObject(parent),
      profile_(new QWebEngineProfile(QStringLiteral("vendral"), this)),
      trusted_(QSslCertificate::fromData(trustedCertificates, QSsl::Pem)) {
  profile_->setPersistentStoragePath(StorageFolder(dataFolder));
  profile_->setCachePath(StorageFolder(dataFolder) + QStringLiteral("/cache"));
  // The marketplace's login cookie is a session cookie; it must survive the program's end.
  profile_->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
}

WebProfile::~WebProfile() = default;

QWebEnginePage* WebProfile::NewPage(QObject* parent) const {
  auto* page = new QWebEnginePage(profile_, parent);
  const QList<QSslCertificate> trusted = trusted_;
  QObject::connect(page, &QWebEnginePage::certificateError, page, [trusted](QWebEngineCertificateError error) {
    const QList<QSslCertificate> chain = error.certificateChain();
    // Only the exact certificate configured is trusted, never a site that merely names it.
    if (error.isOverridable() && !chain.isEmpty() && trusted.contains(chain.first())) {
      error.acceptCertificate();
    } else {
      error.rejectCertificate();
    }
  });
  return page;
}

QByteArray ReadTrustedCertificates(const std::string& caFile) {
  if (caFile.empty()) return {};
  QFile file(QFile::decodeName(QByteArray::fromStdString(caFile)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace vendral::gui
