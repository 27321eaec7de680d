#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>

#include "app/app_state.h"
#include "collect/item_list.h"
#include "gui/collect/collect_actions.h"
#include "gui/main_window/window_parts.h"
#include "gui/run/run_wiring.h"
#include "text/local_time.h"

class QMenuBar;
class QTabWidget;
class QWebEngineView;

namespace vendral::gui {

class CollectActions;
class CollectPage;
class Dialogs;
class HeaderBar;
class ItemListModel;
class ListCommands;
class ModeBanner;
class OperationLog;
class QtShell;
class SettingsPageWidget;

// What the main window is built from; tests pass fakes for the run, the dialogs and the parts.
struct MainWindowDeps {
  app::AppState& state;
  Dialogs& dialogs;
  CollectActions& collect;
  RunWiringFactory makeRun;
  WindowParts parts;
  QString optionsPath;  // the options file the settings page loads and saves
  const text::LocalClock& clock;
};

// The MainWindow "Vendral V3.51": header, menu "功能菜单", mode banner, the tabs "采集", "配置" and
// "帮助" beside the side panel, and the operation log. It wires the controls to the core and shows
// what the run reports.
class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(MainWindowDeps deps, QWidget* parent = nullptr);
  ~MainWindow() override;

  // One of the six header actions (1 to 6).
  void SetMode(int number);
  // Opens the exit confirmation; on "确 定" it ends the program as ExitNow does.
  void RequestExit();
  // After a confirmed exit (also from the tray): the window closes for good and exitConfirmed is
  // emitted, whether or not a run is going.
  void ExitNow();
  // Asks, for each interrupted run whose journal is found, whether to continue it (是: it goes on
  // with the rows it had left; 否: its journal goes).
  void OfferInterruptedRuns();
  // Appends a log line: LogTime, the message (GBK), CR LF.
  void AppendLog(const std::string& messageGbk);

  bool RunActive() const;
  package::RunController& Controller();
  ItemListModel& Model() { return *model_; }
  CollectPage& Collect() { return *collectPage_; }
  SettingsPageWidget& Settings() { return *settingsPage_; }
  ListCommands& Commands() { return *listCommands_; }
  HeaderBar& Header() { return *header_; }
  ModeBanner& Banner() { return *banner_; }
  QTabWidget& Tabs() { return *tabs_; }
  OperationLog& Log() { return *log_; }

 signals:
  void exitConfirmed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenu(QMenuBar& bar);
  void WireRun();
  void StartRun();
  void ShowStarted(const package::StartResult& started);
  void ResumeRun(const package::JournalContents& journal);
  void StopRun();
  void ChoosePackagePath();
  void OnRowSucceeded(collect::RowKey row);
  void OnRunEnded(const package::RunOutcome& outcome);
  void ShowCompletion(const package::CompletionData& completion);
  CollectTarget MakeCollectTarget();

  app::AppState& state_;
  Dialogs& dialogs_;
  CollectActions& collect_;
  WindowParts parts_;
  const text::LocalClock& clock_;
  collect::ItemList list_;
  ItemListModel* model_;
  std::unique_ptr<QtShell> shell_;  // outlives the run below
  std::unique_ptr<RunWiring> run_;
  HeaderBar* header_;
  ModeBanner* banner_;
  QTabWidget* tabs_;
  CollectPage* collectPage_;
  SettingsPageWidget* settingsPage_;
  QWebEngineView* sidePanel_;
  QWebEngineView* helpBrowser_;
  OperationLog* log_;
  ListCommands* listCommands_;
  std::optional<package::CompletionData> lastCompletion_;
  bool exitConfirmed_ = false;  // lets the close that ends the program through
};

}  // namespace vendral::gui
