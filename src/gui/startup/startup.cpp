#include "gui/startup/startup.h"

#include <QStandardPaths>
#include <QTimer>

#include "gui/common/dialogs.h"
#include "gui/common/qt_text.h"
#include "gui/main_window/header_bar.h"
#include "gui/main_window/main_window.h"

namespace vendral::gui {

namespace {

desktop::StartupFlow::Places PlacesOf(const CommandLine& commandLine) {
  return {ToFileName(commandLine.dataDir), ToFileName(commandLine.endpoints), ToFileName(commandLine.credentials),
          ToFileName(commandLine.listFile),
          commandLine.error.isEmpty() ? std::string()
                                      : (commandLine.error + QLatin1Char('\n') + CommandLineUsage()).toStdString()};
}

}  // namespace

Startup::Startup(CommandLine commandLine, StartupParts parts, QObject* parent)
    : QObject(parent),
      commandLine_(std::move(commandLine)),
      parts_(std::move(parts)),
      flow_(static_cast<desktop::StartupView&>(*this), state_, PlacesOf(commandLine_)) {}

Startup::~Startup() {
  window_.reset();
}

void Startup::Begin() {
  flow_.Begin();
}

void Startup::Post(std::function<void()> call) {
  QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void Startup::ShowSplash(const std::string& text, int progress) {
  if (parts_.splashStatus) parts_.splashStatus(QString::fromStdString(text), progress);
}

void Startup::Refuse(const std::string& message, int status) {
  // The program ends once the seller has read why.
  parts_.dialogs.ShowMessage(nullptr, QString::fromStdString(message), QStringLiteral("提示"), [this, status] {
    if (parts_.closeSplash) parts_.closeSplash();
    parts_.exit(status);
  });
}

desktop::DesktopSession& Startup::MakeWindow(const desktop::ProgramLinks& links, const std::string& dataFolder,
                                             const std::string& optionsPath, const std::string& logFolder) {
  if (parts_.prepareWindow) parts_.prepareWindow(dataFolder, links, state_, parts_.windowParts);
  desktop::RunWiringFactory makeRun =
      parts_.makeRun
          ? parts_.makeRun
          : links.MakeRun(state_, dataFolder,
                          ToFileName(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)), clock_);
  window_ = std::make_unique<MainWindow>(MainWindowDeps{state_, parts_.dialogs, parts_.collect, std::move(makeRun),
                                                        parts_.windowParts, optionsPath, clock_, logFolder});
  window_->Header().StartLogo();
  window_->resize(window_->width(), 700);
  if (parts_.addTray) parts_.addTray(*window_);
  return window_->Session();
}

void Startup::ShowWindowSoon() {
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
  QTimer::singleShot(0, this, [this] { flow_.WindowShown(); });
}

}  // namespace vendral::gui
