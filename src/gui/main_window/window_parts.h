#pragma once

#include <QString>
#include <QUrl>
#include <functional>

#include "desktop/completion.h"
#include "desktop/desktop_view.h"

class QWidget;
class QWebEngineProfile;

namespace vendral::gui {

// The secondary windows and desktop services the main window calls on. main() fills these with the
// splash, exit confirmation, completion, login and tray classes; tests fill them with recorders. A
// part left empty falls back to the behaviour noted beside it.
struct WindowParts {
  // Opens the exit confirmation over the window without waiting; `answered` gets true when the
  // seller confirmed. Empty: a two-button message box through the dialogs.
  std::function<void(QWidget* parent, const desktop::ExitQuestion& question, std::function<void(bool)> answered)>
      confirmExit{};
  // Opens the completion window of a finished run (not modal). Empty: a message box with the counts.
  std::function<void(const desktop::Completion& completion)> showCompletion{};
  // Opens the marketplace login window modally. Empty: the button does nothing.
  std::function<void(QWidget* parent)> openLogin{};
  // Whether a tray icon can bring a hidden window back; without one the close box minimises.
  std::function<bool()> trayAvailable{};
  // Opens an address or folder with the default program, saying so in a box when nothing can.
  // Empty: the system's opener with that box through the dialogs.
  std::function<void(const QUrl& address)> openUrl{};
  // The pages of the help tab and of the side panel, and the profile their browsers use (null: the
  // default profile).
  QUrl helpPage{QStringLiteral("about:blank")};
  QUrl sidePanelPage{QStringLiteral("about:blank")};
  QWebEngineProfile* webProfile = nullptr;
};

}  // namespace vendral::gui
