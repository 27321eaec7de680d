#include "gui/browser/url_opener.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "gui/common/dialogs.h"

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

// The per-user cache folder, not the shared temporary one, so no other user can plant files there.
QString PageExportFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/pages");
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

bool OpenWithSystem(const QUrl& address) {
  const QUrl external = ExternalAddress(address, PageExportFolder());
  return !external.isEmpty() && QDesktopServices::openUrl(external);
}

QString CannotOpenText(const QUrl& address) {
  // A bundled page is named by its copy, which an outside browser can open.
  QUrl shown = address.scheme() == QLatin1String("qrc") ? ExternalAddress(address, PageExportFolder()) : address;
  if (shown.isEmpty()) shown = address;
  if (shown.isLocalFile()) {
    const QString path = QDir::toNativeSeparators(shown.toLocalFile());
    if (QFileInfo(shown.toLocalFile()).isDir()) return QStringLiteral("系统无法打开这个文件夹，请手动打开：\n") + path;
    return QStringLiteral("系统无法打开这个文件，请手动打开：\n") + path;
  }
  return QStringLiteral("系统无法打开网页，请把下面的地址复制到浏览器中打开：\n") + shown.toString();
}

UrlOpener TellingOpener(std::function<bool(const QUrl&)> open, Dialogs& dialogs) {
  return [open = std::move(open), &dialogs](const QUrl& address) {
    if (!open(address))
      dialogs.ShowMessage(QApplication::activeWindow(), CannotOpenText(address), QStringLiteral("提示"));
  };
}

}  // namespace vendral::gui
