#include "gui/startup/startup.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include "desktop/single_instance.h"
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

// Where the first copy of a data folder listens (file-name bytes as Qt takes them).
QString SocketPath(const std::string& localFolder) {
  return QString::fromStdString(desktop::InstanceSocketPath(
      localFolder, ToFileName(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))));
}

// How long a later start keeps trying to reach the first copy, which may be between taking the
// data folder's lock and listening.
constexpr int kHandOverMs = 5000;
constexpr int kHandOverRetryMs = 100;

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

void Startup::ListenForLaterStarts(const std::string& localFolder,
                                   std::function<void(const std::string& message)> arrived) {
  const QString path = SocketPath(localFolder);
  laterStarts_ = new QLocalServer(this);
  // The folder is the user's own; the socket says so too, wherever it lies.
  laterStarts_->setSocketOptions(QLocalServer::UserAccessOption);
  // This copy holds the data folder's lock, so a socket file there is one a copy left as it died.
  QLocalServer::removeServer(path);
  if (!laterStarts_->listen(path)) return;  // later starts then say that a copy runs
  connect(laterStarts_, &QLocalServer::newConnection, this, [this, arrived = std::move(arrived)] {
    while (QLocalSocket* socket = laterStarts_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, socket, [socket, arrived] {
        if (!socket->canReadLine()) {
          if (socket->bytesAvailable() > static_cast<qint64>(desktop::kHandOverMaxBytes)) socket->abort();
          return;
        }
        const QByteArray line = socket->readLine(static_cast<qint64>(desktop::kHandOverMaxBytes) + 1);
        socket->write(desktop::kHandOverTaken.data(), static_cast<qint64>(desktop::kHandOverTaken.size()));
        socket->disconnectFromServer();
        arrived(line.toStdString());
      });
    }
  });
}

void Startup::HandOverToRunningCopy(const std::string& localFolder, const std::string& message) {
  // The splash of this start goes at once: the seller is shown the running copy's window.
  if (parts_.closeSplash) parts_.closeSplash();
  handOverPath_ = SocketPath(localFolder);
  handOverMessage_ = QByteArray::fromStdString(message);
  handOverDeadline_ = QDeadlineTimer(kHandOverMs);
  handOver_ = new QLocalSocket(this);
  connect(handOver_, &QLocalSocket::connected, this, [this] { handOver_->write(handOverMessage_); });
  connect(handOver_, &QLocalSocket::readyRead, this, [this] {
    if (handOverDone_ || !handOver_->canReadLine()) return;
    const QByteArray answer = handOver_->readLine();
    if (answer.toStdString() != desktop::kHandOverTaken) return;
    handOverDone_ = true;
    handOver_->abort();
    parts_.exit(0);
  });
  connect(handOver_, &QLocalSocket::errorOccurred, this, [this] {
    // The first copy may not listen yet: tried again a moment later, until the time is up.
    if (!handOverDone_ && !handOverDeadline_.hasExpired())
      QTimer::singleShot(kHandOverRetryMs, this, &Startup::TryHandOver);
  });
  // A copy that took the connection but never answers (its window hangs) is given up on too.
  QTimer::singleShot(kHandOverMs, this, &Startup::GiveUpHandOver);
  TryHandOver();
}

void Startup::TryHandOver() {
  if (handOverDone_) return;
  handOver_->abort();
  handOver_->connectToServer(handOverPath_);
}

void Startup::GiveUpHandOver() {
  if (handOverDone_) return;
  handOverDone_ = true;
  handOver_->abort();
  parts_.dialogs.ShowMessage(nullptr, QString::fromStdString(desktop::RunningCopySilentText(flow_.DataFolder())),
                             QStringLiteral("提示"), [this] { parts_.exit(1); });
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
