#include "gui/main_window/tray_controller.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QWidget>
#include <string>

#include "desktop/tray_rules.h"
#include "gui/secondary/exit_confirm_window.h"
#include "gui/secondary/window_art.h"

namespace vendral::gui {
// Not the window's child: its owner destroys it, which may be after the window has gone.
TrayController::TrayController(QWidget* window, TrayHooks hooks)
    : window_(window), hooks_(std::move(hooks)), menu_(std::make_unique<QMenu>()) {
  if (!hooks_.available) hooks_.available = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  if (!hooks_.confirmExit) hooks_.confirmExit = [](QWidget* parent) { return ExitConfirmWindow::Confirm(parent); };
  if (!hooks_.exit) hooks_.exit = [] { QCoreApplication::exit(0); };

  menu_->setTitle(QString::fromUtf8(desktop::kTrayMenuTitle));
  menu_->setObjectName(menu_->title());
  menu_->setAccessibleName(menu_->title());
  QAction* exitAction = menu_->addAction(QString::fromUtf8(desktop::kTrayExitEntry));
  exitAction->setObjectName(exitAction->text());
  connect(exitAction, &QAction::triggered, this, &TrayController::ExitChosen);

  // No icon may outlive the program in the notification area.
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { icon_.reset(); });
}

TrayController::~TrayController() = default;

bool TrayController::Available() const {
  return hooks_.available();
}

void TrayController::Install() {
  if (icon_) return;
  icon_ = std::make_unique<QSystemTrayIcon>();
  const QIcon windowIcon = window_->windowIcon();
  icon_->setIcon(windowIcon.isNull() ? ParcelIcon() : windowIcon);
  icon_->setToolTip(QString::fromStdString(desktop::TrayTipFor(window_->windowTitle().toStdString())));
  // The platform shows this menu on the right button itself, at the mouse position.
  icon_->setContextMenu(menu_.get());
  connect(icon_.get(), &QSystemTrayIcon::activated, this, &TrayController::HandleActivation);
  icon_->show();
}

bool TrayController::Installed() const {
  return icon_ != nullptr;
}

QString TrayController::Tip() const {
  return icon_ ? icon_->toolTip() : QString();
}

void TrayController::HandleActivation(QSystemTrayIcon::ActivationReason reason) {
  const desktop::TrayClick click = reason == QSystemTrayIcon::DoubleClick   ? desktop::TrayClick::Double
                                   : reason == QSystemTrayIcon::MiddleClick ? desktop::TrayClick::Middle
                                   : reason == QSystemTrayIcon::Context     ? desktop::TrayClick::Context
                                                                            : desktop::TrayClick::Single;
  if (!desktop::TrayClickShowsWindow(click) || !window_) return;
  window_->showNormal();
  window_->raise();
  window_->activateWindow();
}

void TrayController::ExitChosen() {
  if (hooks_.confirmExit(window_)) hooks_.exit();
}

}  // namespace vendral::gui
