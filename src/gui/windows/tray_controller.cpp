#include "gui/windows/tray_controller.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QWidget>
#include <string>

#include "gui/windows/exit_confirm_window.h"
#include "gui/windows/window_art.h"
#include "text/gbk_codec.h"

namespace vendral::gui {
namespace {

// The tray tip holds 127 bytes of GBK text plus its terminating zero.
constexpr size_t kTipBytes = 127;

}  // namespace

TrayController::TrayController(QWidget* window, TrayHooks hooks)
    : QObject(window), window_(window), hooks_(std::move(hooks)), menu_(std::make_unique<QMenu>()) {
  if (!hooks_.available) hooks_.available = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  if (!hooks_.confirmExit) hooks_.confirmExit = [](QWidget* parent) { return ExitConfirmWindow::Confirm(parent); };
  if (!hooks_.exit) hooks_.exit = [] { QCoreApplication::quit(); };

  menu_->setObjectName(QStringLiteral("系统菜单"));
  menu_->setTitle(QStringLiteral("系统菜单"));
  menu_->setAccessibleName(menu_->title());
  QAction* exitAction = menu_->addAction(QStringLiteral("退出程序"));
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
  icon_->setToolTip(TipFor(window_->windowTitle()));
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
  if (reason != QSystemTrayIcon::DoubleClick) return;
  window_->showNormal();
  window_->raise();
  window_->activateWindow();
}

void TrayController::ExitChosen() {
  if (hooks_.confirmExit(window_)) hooks_.exit();
}

QString TrayController::TipFor(const QString& title) {
  const QByteArray utf8 = title.toUtf8();
  const std::string gbk = text::Utf8ToGbk(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
  if (gbk.size() <= kTipBytes) return title;
  // Count the characters that fit whole. Each character of the title becomes one GBK character
  // ("?" for one GBK lacks), so the same count of the title's characters is the cut title.
  qsizetype characters = 0;
  for (size_t at = 0; at < gbk.size();) {
    const size_t width = text::IsGbkLeadByte(static_cast<unsigned char>(gbk[at])) ? 2 : 1;
    if (at + width > kTipBytes) break;
    at += width;
    ++characters;
  }
  const QList<uint> codePoints = title.toUcs4();
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), characters);
}

}  // namespace vendral::gui
