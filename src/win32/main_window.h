#pragma once

#include <windows.h>
// commctrl.h after windows.h, which it needs.
#include <commctrl.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/page_settings.h"
#include "desktop/collect_commands.h"
#include "desktop/desktop_session.h"
#include "desktop/desktop_view.h"
#include "desktop/run_wiring.h"
#include "skin/skin_palette.h"
#include "text/local_time.h"
#include "win32/collect_page.h"
#include "win32/config_page.h"
#include "win32/dialog_layout.h"
#include "win32/help_page.h"
#include "win32/operation_log_box.h"
#include "win32/taskbar_button.h"
#include "win32/tray_icon.h"
#include "win32/ui_queue.h"
#include "win32/window_colours.h"
#include "win32/window_font.h"
#include "win32/window_look.h"

namespace vendral::desktop {
class WindowTint;
}

namespace vendral::win32 {

// What the main window is made from; start-up supplies the real parts.
struct MainWindowDeps {
  app::AppState& state;
  desktop::CollectCommands& collect;
  desktop::RunWiringFactory makeRun;
  const text::LocalClock& clock;
  std::string optionsPath;
  std::string logFolder;
  std::function<void()> exitConfirmed;
  std::string dataFolder;     // the package check's banned terms
  app::PageSettings pages{};  // configured help pages; empty: the bundled ones
};

// The main window: a dialog made from a template (class "VendralMainWindow") holding the header's
// actions, "功能菜单", the banner, the row of tabs over the pages ("采集", "配置", "帮助", each a child
// dialog of its own), the tint sliders and the side panel, and the operation log. Everything in it is
// placed in dialog units of the system's message font for the window's DPI, and placed again when
// the DPI changes. All behaviour is the desktop layer's: this class binds the window's own controls
// to the session and hands the pages what the session shows.
class MainWindow final : public desktop::DesktopView {
 public:
  MainWindow(MainWindowDeps deps, UiQueue& queue);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND Handle() const { return window_; }
  // Ctrl+1 to Ctrl+6, for the message loop to translate.
  HACCEL Accelerators() const { return accelerators_; }
  // The font, DPI and colours the program's small windows take from the main window.
  WindowLook Look() const;
  desktop::DesktopSession& Session() { return *session_; }
  bool RunActive() const;
  void Show();
  // The program ends at once, a run still going: the tray icon and the taskbar's progress go first,
  // as the window's own end would take them.
  void LeaveAtOnce();

  // DesktopView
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
  void AskTwoWay(const desktop::TwoWayQuestion& question, std::function<void(bool accepted)> answered) override;
  void AskExit(const desktop::ExitQuestion& question, std::function<void(bool confirmed)> answered) override;
  void AskPageRange(desktop::PageRangeQuestion question) override;
  void ClosePageRange() override;
  void ChooseFileToOpen(const std::string& filter, const std::string& suffix,
                        std::function<void(const std::string& path)> chosen) override;
  void ChooseFileToSave(const std::string& filter, const std::string& suffix,
                        std::function<void(const std::string& path)> chosen) override;
  bool OpenWithSystem(const std::string& addressOrPath) override;
  void CopyToClipboard(const std::string& text) override;
  void ShowSettings(const desktop::SettingsFields& fields) override;
  void CloseMainWindow(desktop::CloseAction action) override;
  void ShowRunBar(const desktop::RunBar& bar) override;
  void ShowTrayNotice(const desktop::TrayNotice& notice) override;

 private:
  // The frame's controls; the pages number theirs from 200 on.
  enum FrameId : int {
    kHeaderFirst = 101,  // the six header actions, 101..106
    kBanner = 110,
    kTabs,
    kSliderLabelFirst = 120,
    kSliderFirst = 130,
    kSideLabel = 140,
    kSidePanel,
    kLogLabel = 150,
    kLog,
    // Commands without a control.
    kMenuLogFolder = 500,
    kMenuFirst = 501,      // "功能菜单"'s actions, 501..506
    kShortcutFirst = 511,  // Ctrl+1..6
    kTrayShow = 520,
    kTrayExit,
  };

  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  DialogForm FrameTemplate() const;
  void BuildFrame();
  void BuildMenu();
  void FitToWorkArea();
  void Arrange();
  void ChangeDpi(UINT dpi, const RECT* suggested);
  void Command(int id, int notification, HWND control);
  void ShowTabPage(int index);
  void TrayMessage(WPARAM wParam, LPARAM lParam);
  void OpenTrayMenu(POINT at);
  void ShowAgain();
  // A help page of the completion window: the configured address with the system's browser, else
  // the bundled page on the help tab.
  void OpenHelp(const std::string& configured, const char* bundledFile);
  void ShowCompletion(const desktop::Completion& completion);
  void OpenLogin();
  void SliderMoved(HWND slider);
  void ReadHighContrast();
  void ApplyColours();
  // The pages in the order of their tabs.
  std::array<DialogPage*, 3> Pages();
  // The page that holds `control`; null when none does.
  DialogPage* PageOf(HWND control);

  UiQueue& queue_;
  MainWindowDeps deps_;
  std::unique_ptr<desktop::WindowTint> tint_;  // maps the engine module before any window
  WindowColours colours_;
  HWND window_ = nullptr;
  UINT dpi_ = 96;
  // Each DPI's font; earlier ones stay while a small window made with one may still be open.
  std::vector<std::unique_ptr<MessageFont>> fonts_;
  DialogUnits units_;
  DialogLayout frame_;
  CollectPage collect_;
  ConfigPage config_;
  HelpPage help_;
  std::unique_ptr<OperationLogBox> log_;
  std::unique_ptr<TrayIcon> tray_;
  std::unique_ptr<TaskbarButton> taskbar_;
  HACCEL accelerators_ = nullptr;
  HWND rangeWindow_ = nullptr;
  UINT taskbarCreated_ = 0;  // the shell's "TaskbarCreated": the notification area is new
  bool built_ = false;       // the pages exist: before then a resize has nothing to place
  bool closingForGood_ = false;
  std::unique_ptr<desktop::DesktopSession> session_;
};

}  // namespace vendral::win32
