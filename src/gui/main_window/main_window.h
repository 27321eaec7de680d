#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "desktop/collect_commands.h"
#include "desktop/desktop_session.h"
#include "desktop/desktop_view.h"
#include "gui/collect/page_range_window.h"
#include "gui/main_window/window_parts.h"
#include "text/local_time.h"

class QMenuBar;
class QTabWidget;
class QWebEngineView;

namespace vendral::gui {

class CollectPage;
class Dialogs;
class HeaderBar;
class ItemListModel;
class KeyPageWidget;
class ListCommands;
class ModeBanner;
class OperationLog;
class SettingsPageWidget;

// What the main window is built from; tests pass fakes for the run, the dialogs and the parts.
struct MainWindowDeps {
  app::AppState& state;
  Dialogs& dialogs;
  desktop::CollectCommands& collect;
  desktop::RunWiringFactory makeRun;
  WindowParts parts;
  std::string optionsPath;  // the options file the settings page loads and saves (file-name bytes)
  const text::LocalClock& clock;
  // The folder of the operation log's daily files (file-name bytes); empty: the log is kept nowhere
  // but in the window.
  std::string logFolder{};
};

// The MainWindow "Vendral V3.51": header, menu "功能菜单", mode banner, the tabs "采集", "配置" (with
// its pages "宝贝采集设置" and "应用密钥") and "帮助" beside the side panel, and the operation log. It lays the
// controls out, hands their events to the program's behaviour (desktop::DesktopSession) and shows what that tells it.
class MainWindow final : public QMainWindow, private desktop::DesktopView {
  Q_OBJECT

 public:
  explicit MainWindow(MainWindowDeps deps, QWidget* parent = nullptr);
  ~MainWindow() override;

  // One of the six header actions (1 to 6).
  void SetMode(int number);
  // The exit question; on "确 定" the program ends as ExitNow does.
  void RequestExit();
  // After a confirmed exit (also from the tray): the window closes for good and exitConfirmed is
  // emitted, whether or not a run is going.
  void ExitNow();
  // Offers to continue the interrupted runs whose journals are found.
  void OfferInterruptedRuns();

  bool RunActive() const;
  desktop::DesktopSession& Session() { return *session_; }
  ItemListModel& Model() { return *model_; }
  CollectPage& Collect() { return *collectPage_; }
  SettingsPageWidget& Settings() { return *settingsPage_; }
  KeyPageWidget& Keys() { return *keyPage_; }
  ListCommands& Commands() { return *listCommands_; }
  HeaderBar& Header() { return *header_; }
  ModeBanner& Banner() { return *banner_; }
  QTabWidget& Tabs() { return *tabs_; }
  OperationLog& Log() { return *log_; }
  // Where the skin lays out its tint sliders.
  QWidget& SliderArea() { return *sliderArea_; }
  // The page-range window of the running listing, while it is open.
  PageRangeWindow* OpenRangeWindow() const { return rangeWindow_.data(); }

 signals:
  void exitConfirmed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenu(QMenuBar& bar);
  void BindControls();

  // desktop::DesktopView
  void Post(std::function<void()> call) override;
  void ShowBanner(int picture, const std::string& text) override;
  void ShowAddressLabel(const std::string& text) override;
  void ShowAddressText(const std::string& text) override;
  void ShowTab(desktop::Tab tab) override;
  void SelectHeaderAction(int number) override;
  void ShowControls(const desktop::ControlStates& states) override;
  void ShowPackagePath(const std::string& text) override;
  void ShowListReset(int rowCount) override;
  void ShowRowsAppended(int first, int count) override;
  void ShowRowSelected(int index) override;
  void ShowCount(int rows) override;
  void ShowCompletionButton() override;
  void AppendLogLine(const std::string& line) override;
  void ShowMessage(const std::string& caption, const std::string& text, std::function<void()> done) override;
  void AskYesNoCancel(const std::string& caption, const std::string& text,
                      std::function<void(desktop::Answer)> answered) override;
  void AskTwoWay(const desktop::TwoWayQuestion& question, std::function<void(bool)> answered) override;
  void AskExit(const desktop::ExitQuestion& question, std::function<void(bool)> answered) override;
  void AskPageRange(desktop::PageRangeQuestion question) override;
  void ClosePageRange() override;
  void ChooseFileToOpen(const std::string& filter, const std::string& suffix,
                        std::function<void(const std::string&)> chosen) override;
  void ChooseFileToSave(const std::string& filter, const std::string& suffix,
                        std::function<void(const std::string&)> chosen) override;
  bool OpenWithSystem(const std::string& addressOrPath) override;
  void CopyToClipboard(const std::string& text) override;
  void ShowSettings(const desktop::SettingsFields& fields) override;
  void CloseMainWindow(desktop::CloseAction action) override;
  void ShowKeysNotice(const std::string& text) override;
  void ShowKeyPage(const desktop::KeyPageFields& fields) override;
  void OpenKeyPage() override;
  void BringToFront() override;

  Dialogs& dialogs_;
  WindowParts parts_;
  ItemListModel* model_;
  HeaderBar* header_;
  ModeBanner* banner_;
  QTabWidget* tabs_;
  CollectPage* collectPage_;
  SettingsPageWidget* settingsPage_;
  KeyPageWidget* keyPage_;
  QWebEngineView* sidePanel_;
  QWidget* sliderArea_;
  QWebEngineView* helpBrowser_;
  OperationLog* log_;
  ListCommands* listCommands_ = nullptr;
  QPointer<PageRangeWindow> rangeWindow_;
  QObject* postTarget_;          // posted calls run in its thread, the UI thread, while it lives
  bool closingForGood_ = false;  // lets the close that ends the program through
  // Made last, once every widget it shows stands; goes first.
  std::unique_ptr<desktop::DesktopSession> session_;
};

}  // namespace vendral::gui
