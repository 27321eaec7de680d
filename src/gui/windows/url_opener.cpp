#include "gui/windows/url_opener.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vendral::gui {
namespace {

// Copies every file of the resource folder `from` into `to`, replacing older copies, so that links
// and style sheets between bundled pages keep working outside the program.
bool CopyResourceFolder(const QString& from, const QString& to) {
  if (!QDir().mkpath(to)) return false;
  QDirIterator files(from, QDir::Files);
  while (files.hasNext()) {
    const QFileInfo file(files.next());
    const QString target = to + QLatin1Char('/') + file.fileName();
    QFile::remove(target);
    if (!QFile::copy(file.filePath(), target)) return false;
    // Resource files come out read-only; the next export must be able to replace them.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
  return true;
}

}  // namespace

QUrl ExternalAddress(const QUrl& address, const QString& exportFolder) {
  if (address.scheme() != QLatin1String("qrc")) return address;
  const QFileInfo page(QLatin1Char(':') + address.path());
  if (!page.exists()) return {};
  const QString folder = exportFolder + page.path().mid(1);  // ":/help" -> EXPORT/help
  if (!CopyResourceFolder(page.path(), folder)) return {};
  QUrl external = QUrl::fromLocalFile(folder + QLatin1Char('/') + page.fileName());
  external.setFragment(address.fragment());
  return external;
}

void OpenWithSystem(const QUrl& address) {
  // The per-user cache folder, not the shared temporary one, so no other user can plant files there.
  const QString exportFolder =
      QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/pages");
  const QUrl external = ExternalAddress(address, exportFolder);
  if (!external.isEmpty()) QDesktopServices::openUrl(external);
}

}  // namespace vendral::gui
