#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "desktop/collect_commands.h"
#include "desktop/program_links.h"
#include "desktop/run_wiring.h"
#include "gui/main_window/window_parts.h"
#include "gui/startup/command_line.h"
#include "text/local_time.h"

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

// The start-up sequence: splash steps, the credential list (ending the program when fewer than two
// pairs arrive), the main window with its settings page and list, the tray, the window shown, the
// processor restriction and the upgrade notice. Each step runs from the event loop; loading the
// credentials runs off the UI thread so the splash stays alive while a service is asked.
class Startup final : public QObject {
  Q_OBJECT

 public:
  Startup(CommandLine commandLine, StartupParts parts, QObject* parent = nullptr);
  ~Startup() override;

  // Starts the sequence; call it from the running event loop.
  void Begin();
  MainWindow* Window() const { return window_.get(); }
  app::AppState& State() { return state_; }
  // The endpoints in use and the program's cookie jar; null before Begin read them.
  const desktop::ProgramLinks* Links() const { return links_ ? &*links_ : nullptr; }
  const std::string& DataFolder() const { return dataFolder_; }

  static constexpr int kCredentialFailureStatus = 3;
  static constexpr int kBadArgumentsStatus = 2;

 signals:
  void windowShown();

 private:
  void SetSplash(const QString& text, int progress);
  void Fail(const QString& message, int status);
  void OnCredentials(std::vector<app::Credential> credentials);
  void ShowWindow();

  CommandLine commandLine_;
  StartupParts parts_;
  app::AppState state_;
  text::SystemLocalClock clock_;
  std::string dataFolder_;
  std::optional<desktop::ProgramLinks> links_;
  std::thread credentialLoader_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace vendral::gui
