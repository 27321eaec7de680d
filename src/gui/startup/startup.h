#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/app_state.h"
#include "desktop/collect_commands.h"
#include "desktop/program_links.h"
#include "desktop/run_wiring.h"
#include "desktop/startup_flow.h"
#include "gui/main_window/window_parts.h"
#include "gui/startup/command_line.h"
#include "text/local_time.h"

class QLocalServer;
class QLocalSocket;

namespace vendral::gui {

class Dialogs;
class MainWindow;

// What start-up needs from outside: the dialogs, the splash, the tray, the processor restriction
// and how the program ends. Tests fill it with recorders.
struct StartupParts {
  Dialogs& dialogs;
  desktop::CollectCommands& collect;
  WindowParts windowParts{};
  // SplashWindow::SetStatus; empty: no splash.
  std::function<void(const QString& text, int progress)> splashStatus{};
  std::function<void()> closeSplash{};
  // Adds the tray icon for the shown window (step after the settings are loaded); may be empty.
  std::function<void(MainWindow& window)> addTray{};
  std::function<bool()> restrictProcessors{};
  // Ends the program with this status (QCoreApplication::exit in the program).
  std::function<void(int status)> exit{};
  // Completes the window's parts once the data folder and endpoints are known, before the window is
  // built (the browser profile lives in the data folder and trusts the endpoints' certificate).
  std::function<void(const std::string& dataFolder, const desktop::ProgramLinks& links, app::AppState& state,
                     WindowParts& parts)>
      prepareWindow{};
  // Replaces the real run (tests); empty: the item workers over the network.
  desktop::RunWiringFactory makeRun{};
  // Pause between the last splash step and the window; the splash stays readable for a moment.
  int splashHoldMs = 300;
};

// The start-up sequence of desktop::StartupFlow on Qt: the splash, the box of a refused start, the
// main window with the tray, the window shown after the splash hold, the processor restriction, and
// one running copy per data folder: the first listens on a local socket (QLocalServer) in the data
// folder, a later start hands it its --list there and ends.
class Startup final : public QObject, private desktop::StartupView {
  Q_OBJECT

 public:
  Startup(CommandLine commandLine, StartupParts parts, QObject* parent = nullptr);
  ~Startup() override;

  // Starts the sequence; call it from the running event loop.
  void Begin();
  MainWindow* Window() const { return window_.get(); }
  app::AppState& State() { return state_; }
  // The endpoints in use and the program's cookie jar; null before Begin read them.
  const desktop::ProgramLinks* Links() const { return flow_.Links(); }
  const std::string& DataFolder() const { return flow_.DataFolder(); }

  static constexpr int kBadArgumentsStatus = desktop::StartupFlow::kBadArgumentsStatus;

 signals:
  void windowShown();

 private:
  void Post(std::function<void()> call) override;
  void ShowSplash(const std::string& text, int progress) override;
  void Refuse(const std::string& message, int status) override;
  desktop::DesktopSession& MakeWindow(const desktop::ProgramLinks& links, const std::string& dataFolder,
                                      const std::string& optionsPath, const std::string& logFolder) override;
  void ShowWindowSoon() override;
  void HandOverToRunningCopy(const std::string& localFolder, const std::string& message) override;
  void ListenForLaterStarts(const std::string& localFolder,
                            std::function<void(const std::string& message)> arrived) override;
  void ShowWindow();
  void TryHandOver();
  void GiveUpHandOver();

  CommandLine commandLine_;
  StartupParts parts_;
  app::AppState state_;
  text::SystemLocalClock clock_;
  std::unique_ptr<MainWindow> window_;
  QLocalServer* laterStarts_ = nullptr;  // the first copy's; a child of this object
  QLocalSocket* handOver_ = nullptr;     // a later start's way to the first copy
  QByteArray handOverMessage_;
  QString handOverPath_;
  QDeadlineTimer handOverDeadline_;
  bool handOverDone_ = false;
  desktop::StartupFlow flow_;  // declared last: its credential thread ends first
};

}  // namespace vendral::gui
