#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace vendral::gui {

class Dialogs;

// Opens an address or a folder with the system's default program. Windows take one as a
// dependency so that tests can record what would be opened.
using UrlOpener = std::function<void(const QUrl&)>;

// The system's opener; true when the system took the address. A page bundled in the program (qrc:)
// is first copied, with the files beside it, into the user's cache folder, because an outside
// browser cannot read the program's resources.
bool OpenWithSystem(const QUrl& address);

// The address an outside program can open for `address`: a bundled page becomes a file: address of
// its copy under `exportFolder`; anything else is returned unchanged. An empty URL when the copy
// could not be written.
QUrl ExternalAddress(const QUrl& address, const QString& exportFolder);

// What the seller is told when nothing could open `address`: that it did not open, and the folder,
// file or web address to open by hand.
QString CannotOpenText(const QUrl& address);

// An opener that tries `open` and, when it fails, says so in a box through `dialogs` (over the
// active window) naming what to open by hand.
UrlOpener TellingOpener(std::function<bool(const QUrl&)> open, Dialogs& dialogs);

}  // namespace vendral::gui
