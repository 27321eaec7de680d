#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

class QMenu;
class QWidget;

namespace vendral::gui {

// What the tray icon depends on outside itself; tests replace them.
struct TrayHooks {
  // Whether the desktop has a notification area (none on a headless test display).
  std::function<bool()> available = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  // Asks the exit question over the window; true when the user confirmed.
  std::function<bool(QWidget*)> confirmExit;
  // Ends the program after a confirmed exit.
  std::function<void()> exit;
};

// The notification-area icon of the main window: its tip is the window's title (desktop::TrayTipFor),
// a click does what desktop::TrayClickShowsWindow says, the right button opens "系统菜单" with "退出程序". The icon
// exists from Install() until the controller is destroyed or the application quits. When the desktop's tray restarts,
// QSystemTrayIcon registers the icon again by itself (on Windows it listens for the "TaskbarCreated" message, on Linux
// for the StatusNotifier watcher), so no code here handles it.
class TrayController : public QObject {
  Q_OBJECT

 public:
  // Defaults: ExitConfirmWindow::Confirm asks, QCoreApplication::exit ends.
  explicit TrayController(QWidget* window, TrayHooks hooks = {});
  ~TrayController() override;

  // Whether there is a notification area now; the main window's close box hides the window only
  // then (HandleCloseBox).
  bool Available() const;

  // Adds the icon with the window's icon (ours when it has none) and its current title as tip.
  void Install();
  bool Installed() const;
  QString Tip() const;
  QMenu* Menu() const { return menu_.get(); }

  // What a click on the icon does: a double click shows the window normal; a single click nothing.
  void HandleActivation(QSystemTrayIcon::ActivationReason reason);
  // "退出程序": asks the exit question and ends the program when confirmed.
  void ExitChosen();

 private:
  QPointer<QWidget> window_;
  TrayHooks hooks_;
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace vendral::gui
