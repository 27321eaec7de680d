#pragma once

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <string>

class QWebEnginePage;
class QWebEngineProfile;

namespace vendral::gui {

// The one browser profile the login window and the listing browser share, stored in the data
// folder: cookies (session cookies included) and site storage outlive the program, so a login made
// once carries over to the listings and to the next start. Create it before any page and destroy it
// after the last one.
class WebProfile : public QObject {
  Q_OBJECT

 public:
  // `trustedCertificates`: the PEM text of certificates to trust beyond the system's store (the
  // endpoints file's caFile); only a site presenting exactly one of them is let through.
  WebProfile(const QString& dataFolder, const QByteArray& trustedCertificates = {}, QObject* parent = nullptr);
  ~WebProfile() override;

  QWebEngineProfile* Profile() const { return profile_; }
  // A page on this profile that accepts the trusted certificates and refuses every other
  // certificate error. Owned by `parent`.
  QWebEnginePage* NewPage(QObject* parent) const;

  // The folder the profile keeps its cookies and storage in.
  static QString StorageFolder(const QString& dataFolder);

 private:
  QWebEngineProfile* profile_;
  QList<QSslCertificate> trusted_;
};

// The PEM text of the endpoints file's extra trusted certificate (`caFile`); empty when none is set
// or the file cannot be read, so only the system's store is trusted.
QByteArray ReadTrustedCertificates(const std::string& caFile);

}  // namespace vendral::gui
