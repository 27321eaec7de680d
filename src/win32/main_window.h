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
#include "skin/slider_tint.h"
#include "text/local_time.h"
#include "win32/settings_panel.h"
#include "win32/small_window.h"
#include "win32/ui_queue.h"
#include "win32/window_colours.h"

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
  std::string dataFolder;     // the skin engine module and the package check's banned terms
  app::PageSettings pages{};  // configured help pages; empty: the bundled ones
};

// The main window in standard Win32 controls, each carrying its caption as its window text. All
// behaviour is the desktop layer's: this class builds the controls, binds each to one call of the
// session, and shows what the session tells it.
class MainWindow final : public desktop::DesktopView {
 public:
  MainWindow(MainWindowDeps deps, UiQueue& queue);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND Handle() const { return window_; }
  // The font, DPI and colours the program's small windows take from the main window.
  WindowLook Look();
  desktop::DesktopSession& Session() { return *session_; }
  bool RunActive() const;
  void Show();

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

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  HWND AddControl(const wchar_t* className, const std::string& caption, DWORD style, int id);
  void BuildControls();
  void BuildMenu();
  void Layout();
  void Command(int id, int notification);
  void ShowTabPage(int index);
  void ShowHelpPage(int index);
  // A help page of the completion window: the configured address with the system's browser, else
  // the bundled page on the help tab.
  void OpenHelp(const std::string& configured, const char* bundledFile);
  void ShowCompletion(const desktop::Completion& completion);
  void OpenLogin();
  void BuildSideColumn();
  void SliderMoved(HWND slider);
  void ApplyColours(const std::optional<skin::SkinColours>& colours);
  void AddTip(HWND control, const std::string& text);
  std::string TextOf(HWND control) const;
  void AddTrayIcon();
  void TrayMessage(LPARAM event);
  // Fills the virtual list's cells from the session's rows.
  void FillCell(NMLVDISPINFOW& info);

  UiQueue& queue_;
  MainWindowDeps deps_;
  std::unique_ptr<desktop::WindowTint> tint_;  // maps the data folder's engine module before any window
  WindowColours colours_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  UINT dpi_ = 96;
  std::array<HWND, 6> header_{};
  HWND banner_ = nullptr;
  HWND tabs_ = nullptr;
  HWND addressLabel_ = nullptr;
  HWND address_ = nullptr;
  HWND add_ = nullptr;
  HWND list_ = nullptr;
  HWND pathLabel_ = nullptr;
  HWND path_ = nullptr;
  HWND choosePath_ = nullptr;
  HWND start_ = nullptr;
  HWND pause_ = nullptr;
  HWND stop_ = nullptr;
  HWND remove_ = nullptr;
  HWND clear_ = nullptr;
  HWND import_ = nullptr;
  HWND export_ = nullptr;
  HWND completion_ = nullptr;
  HWND countLabel_ = nullptr;
  HWND count_ = nullptr;
  HWND log_ = nullptr;
  HWND login_ = nullptr;
  HWND tips_ = nullptr;
  HWND settingsTabs_ = nullptr;  // the sub-tab "宝贝采集设置"
  std::unique_ptr<SettingsPanel> settingsPanel_;
  HWND settingsSave_ = nullptr;
  std::vector<HWND> helpPages_;  // the help tab's row of pages
  HWND helpView_ = nullptr;
  std::array<HWND, 3> sliderLabels_{};
  std::array<HWND, 3> sliders_{};
  HWND sidePanel_ = nullptr;
  HWND rangeWindow_ = nullptr;
  UINT taskbarCreated_ = 0;  // the shell's "TaskbarCreated": the notification area is new
  bool trayAdded_ = false;
  bool closingForGood_ = false;
  std::array<std::wstring, 4> cell_;  // the texts the list view reads back after LVN_GETDISPINFO
  std::unique_ptr<desktop::DesktopSession> session_;
};

}  // namespace vendral::win32
