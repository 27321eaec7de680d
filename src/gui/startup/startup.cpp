#include "gui/startup/startup.h"

#include <QStandardPaths>
#include <QTimer>

#include "app/program_sources.h"
#include "gui/common/dialogs.h"
#include "gui/common/qt_text.h"
#include "gui/main_window/header_bar.h"
#include "gui/main_window/main_window.h"

namespace vendral::gui {

Startup::Startup(CommandLine commandLine, StartupParts parts, QObject* parent)
    : QObject(parent), commandLine_(std::move(commandLine)), parts_(std::move(parts)) {}

Startup::~Startup() {
  window_.reset();
  if (credentialLoader_.joinable()) credentialLoader_.join();
}

void Startup::SetSplash(const QString& text, int progress) {
  if (parts_.splashStatus) parts_.splashStatus(text, progress);
}

void Startup::Fail(const QString& message, int status) {
  // The program ends once the seller has read why.
  parts_.dialogs.ShowMessage(nullptr, message, QStringLiteral("提示"), [this, status] {
    if (parts_.closeSplash) parts_.closeSplash();
    parts_.exit(status);
  });
}

void Startup::Begin() {
  if (!commandLine_.error.isEmpty()) {
    Fail(commandLine_.error + QLatin1Char('\n') + CommandLineUsage(), kBadArgumentsStatus);
    return;
  }
  dataFolder_ = app::ResolveDataFolder(ToFileName(commandLine_.dataDir));
  std::string error;
  links_ = desktop::ProgramLinks::Load(ToFileName(commandLine_.endpoints), dataFolder_, error);
  if (!links_) {
    Fail(QString::fromStdString(error), kBadArgumentsStatus);
    return;
  }

  SetSplash(QStringLiteral("正在连接服务器--"), 0);
  SetSplash(QStringLiteral("正在加载预定信息--"), 65);
  const std::string source = app::ResolveCredentialsSource(ToFileName(commandLine_.credentials), dataFolder_);
  // The configuration service may be slow; the answer comes back to the UI thread as a queued call.
  credentialLoader_ = std::thread([this, source] {
    std::vector<app::Credential> credentials = links_->LoadCredentials(source);
    QMetaObject::invokeMethod(
        this, [this, credentials = std::move(credentials)]() mutable { OnCredentials(std::move(credentials)); },
        Qt::QueuedConnection);
  });
}

void Startup::OnCredentials(std::vector<app::Credential> credentials) {
  if (credentialLoader_.joinable()) credentialLoader_.join();
  if (credentials.size() < app::kMinimumCredentials) {
    const QString message = QStringLiteral("预定信息 加载失败，请重新启动--");
    SetSplash(message, 65);
    Fail(message, kCredentialFailureStatus);
    return;
  }
  state_.credentials = std::move(credentials);

  // The window is built only now, so a refused start writes nothing (no browser profile either).
  if (parts_.prepareWindow) parts_.prepareWindow(dataFolder_, *links_, state_, parts_.windowParts);
  const std::string optionsPath = dataFolder_ + "/options/options.ini";
  desktop::RunWiringFactory makeRun =
      parts_.makeRun
          ? parts_.makeRun
          : links_->MakeRun(state_, dataFolder_,
                            ToFileName(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)), clock_);
  window_ =
      std::make_unique<MainWindow>(MainWindowDeps{state_, parts_.dialogs, parts_.collect, std::move(makeRun),
                                                  parts_.windowParts, optionsPath, clock_, dataFolder_ + "/logs"});
  window_->Header().StartLogo();
  window_->resize(window_->width(), 700);
  SetSplash(QStringLiteral("正在加载预定信息--"), 85);
  window_->Session().Settings().Load();
  if (!commandLine_.listFile.isEmpty() && !window_->Session().List().ImportFrom(ToFileName(commandLine_.listFile)))
    window_->Session().Log().AppendMessage(ToGbk(QStringLiteral("  无法读取列表文件：") + commandLine_.listFile));
  if (parts_.addTray) parts_.addTray(*window_);
  SetSplash(QStringLiteral("正在加载预定信息--"), 100);
  QTimer::singleShot(parts_.splashHoldMs, this, &Startup::ShowWindow);
}

void Startup::ShowWindow() {
  if (parts_.closeSplash) parts_.closeSplash();
  window_->show();
  window_->raise();
  window_->activateWindow();
  if (parts_.restrictProcessors) parts_.restrictProcessors();
  emit windowShown();
  // After the window has painted, so the boxes stand in front of it.
  QTimer::singleShot(0, this, [this] { window_->Session().WindowShown(state_.credentials.size()); });
}

}  // namespace vendral::gui
