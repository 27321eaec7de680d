#pragma once

#include <QUrl>
#include <functional>

namespace vendral::gui {

// Opens an address or a folder with the system's default program. Windows take one as a
// dependency so that tests can record what would be opened.
using UrlOpener = std::function<void(const QUrl&)>;

// The system's opener. A page bundled in the program (qrc:) is first copied, with the files beside
// it, into the user's cache folder, because an outside browser cannot read the
// program's resources.
void OpenWithSystem(const QUrl& address);

// The address an outside program can open for `address`: a bundled page becomes a file: address of
// its copy under `exportFolder`; anything else is returned unchanged. An empty URL when the copy
// could not be written.
QUrl ExternalAddress(const QUrl& address, const QString& exportFolder);

}  // namespace vendral::gui
