/*
 * Builds and drives the main window. The constructor registers a class whose procedure is
 * DefDlgProcW, turns FrameTemplate's dialog-unit layout into a template for the system's message
 * font, and creates the window; the WM_INITDIALOG sent during that creation stores `window_` and
 * ties the handle to this object. The frame's controls, the session, the menu, the tray icon and
 * the taskbar button follow in that order, and only then does `built_` let resizes place the
 * pages. Messages pass from Procedure to Handle, and commands from Command to the session's
 * actions. Colours flow from the tint to `colours_`, and ApplyColours pushes them to every window.
 */
#include "win32/main_window.h"

#include <algorithm>

#include "app/version.h"
#include "desktop/mode_table.h"
#include "desktop/window_keys.h"
#include "win32/help_pages.h"
#include "win32/read_only_box.h"
#include "win32/small_window.h"
#include "win32/wide_text.h"
// winbase.h's FreeModule macro would rename the skin loader's function of that name.
#undef FreeModule
#include "desktop/window_tint.h"
#include "skin/slider_tint.h"

namespace vendral::win32 {
namespace {

// Both registered below and named as the template's window class, so the dialog gets this class's
// icon, cursor and background.
constexpr wchar_t kClassName[] = L"VendralMainWindow";
// The tray icon's callback message, which Handle hands to TrayMessage.
constexpr UINT kTrayMessage = WM_APP + 2;

// The page area below the row of tabs, in the frame's dialog units.
constexpr DialogRect kPageArea{3, 48, 386, 246};
// The frame template's size in dialog units; FitToWorkArea turns it into pixels through
// frame_.TemplateSize.
constexpr int kFrameWidth = 520;
constexpr int kFrameHeight = 366;

// The operation log keeps at least this many of its last lines; the oldest go this many at a time.
constexpr int kLogChunk = 300;

}  // namespace

// Members start in declaration order, so `deps_` already holds the moved deps when `tint_` reads
// its data folder.
MainWindow::MainWindow(MainWindowDeps deps, UiQueue& queue)
    : queue_(queue),
      deps_(std::move(deps)),
      tint_(std::make_unique<desktop::WindowTint>(deps_.dataFolder)),
      collect_(CollectPage::Links{[this] { OpenLogin(); }}),
      config_(
          [this] {
            // The config page's callbacks do nothing until the session exists, because `session_`
            // is made only later in the constructor body.
            if (session_) session_->Settings().Changed(config_.CollectSettings().Fields());
          },
          [this] {
            if (session_) session_->Settings().Save(config_.CollectSettings().Fields());
          }) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &::DefDlgProcW;
  // DefDlgProcW keeps its own data (DWLP_USER, DWLP_MSGRESULT) in these extra bytes; without them
  // the window could not serve as a dialog.
  windowClass.cbWndExtra = DLGWINDOWEXTRA;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // A system colour index plus one is how a class names a system brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  ::RegisterClassExW(&windowClass);

  // The DPI before any window exists; it is corrected below once the window's own monitor is
  // known.
  dpi_ = DpiOf(nullptr);
  fonts_.push_back(std::make_unique<MessageFont>(dpi_));
  units_ = UnitsOf(fonts_.back()->Handle());
  const DialogForm frame = FrameTemplate();
  // `words` must outlive the creation call, which reads the template from it.
  const std::vector<DWORD> words = BuildDialogTemplate(frame, fonts_.back()->ForTemplate());
  ::CreateDialogIndirectParamW(windowClass.hInstance, reinterpret_cast<LPCDLGTEMPLATEW>(words.data()), nullptr,
                               &MainWindow::Procedure, reinterpret_cast<LPARAM>(this));
  // `window_` is set by Procedure during WM_INITDIALOG, so it is null here only when creation
  // failed; the object then has no session, RunActive is false and Command returns early.
  if (window_ == nullptr) return;
  KeepDialogFromRescaling(window_);
  frame_.Attach(window_, frame);
  // A monitor of its own DPI: the window's font is made for it.
  if (const UINT dpi = DpiOf(window_); dpi != dpi_) {
    // The first font stays in `fonts_`; a font is appended for each DPI and none is dropped.
    dpi_ = dpi;
    fonts_.push_back(std::make_unique<MessageFont>(dpi_));
    units_ = UnitsOf(fonts_.back()->Handle());
  }
  frame_.SetUnits(units_);
  ::SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.back()->Handle()), FALSE);
  frame_.SetFont(fonts_.back()->Handle());

  // Read before the tint's colours are first taken, so a system already in high contrast starts
  // with its colours.
  ReadHighContrast();
  // The skin's start-up tint, as the Linux window shows it.
  tint_->AttachMainWindow(reinterpret_cast<skin::WindowId>(window_));
  colours_.Set(tint_->Colours());
  BuildFrame();

  desktop::DesktopView& view = *this;
  // The session talks to the window only through its DesktopView side and the three callbacks:
  // show a completion, say whether the tray icon is in place, and report that exit was confirmed.
  session_ = std::make_unique<desktop::DesktopSession>(desktop::SessionParts{
      deps_.state, view, deps_.collect, std::move(deps_.makeRun), deps_.clock, deps_.logFolder,
      [this](const desktop::Completion& c) { ShowCompletion(c); }, [this] { return tray_ && tray_->Added(); },
      [this] {
        if (deps_.exitConfirmed) deps_.exitConfirmed();
      },
      deps_.optionsPath});
  collect_.SetSession(session_.get());
  BuildMenu();
  // Zero when registration fails; Handle checks for zero so it matches no message.
  taskbarCreated_ = ::RegisterWindowMessageW(L"TaskbarCreated");
  tray_ = std::make_unique<TrayIcon>(window_, kTrayMessage);
  tray_->Add("Vendral V" + std::string(app::VersionText()));
  taskbar_ = std::make_unique<TaskbarButton>(window_);
  ApplyColours();
  // Set before FitToWorkArea, so the WM_SIZE its SetWindowPos sends reaches Arrange and places the
  // pages.
  built_ = true;
  FitToWorkArea();
  Arrange();
  // The collect tab is the one shown first.
  ShowTabPage(0);
}

// The session goes before the window so its callbacks never reach destroyed controls.
MainWindow::~MainWindow() {
  // The program's behaviour goes first: its run reports into the controls until it is joined.
  session_.reset();
  tray_.reset();
  taskbar_.reset();
  // From here on, a WM_CLOSE destroys the window at once instead of asking the session, which is
  // gone.
  closingForGood_ = true;
  if (accelerators_ != nullptr) ::DestroyAcceleratorTable(accelerators_);
  // The window may already be gone, destroyed through WM_CLOSE.
  if (::IsWindow(window_)) ::DestroyWindow(window_);
}

DialogForm MainWindow::FrameTemplate() const {
  DialogForm form;
  form.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  form.exStyle = WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
  form.width = kFrameWidth;
  form.height = kFrameHeight;
  form.windowClass = kClassName;
  form.caption = "Vendral V" + std::string(app::VersionText());
  // The header: the five actions that choose a page or mode show which is chosen (push-like radio
  // buttons, so a screen reader says "checked"); "退出系统" is a plain button.
  const auto& actions = desktop::ModeActions();
  // Each header action sits 63 units right of the one before it, 60 wide: action i=5 spans x 318
  // to 378. Its id is kHeaderFirst+i, which Command turns back into action i+1.
  for (size_t i = 0; i < actions.size(); ++i) {
    const bool exit = actions[i].opensExitConfirm;
    // The five choices are one stop for Tab, the arrows move between them; the exit is a stop of its own.
    const DWORD style = exit ? WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON
                             : static_cast<DWORD>(BS_RADIOBUTTON | BS_PUSHLIKE | (i == 0 ? WS_TABSTOP | WS_GROUP : 0));
    form.items.push_back({L"BUTTON",
                          desktop::WithAccessKey(actions[i].headerText),
                          kHeaderFirst + static_cast<int>(i),
                          style,
                          {3 + static_cast<int>(i) * 63, 3, 60, 16}});
  }
  form.items.push_back(
      {L"STATIC", "", kBanner, WS_GROUP | SS_LEFTNOWORDWRAP | SS_NOPREFIX, {3, 22, 514, 10}, kAnchorWide});
  form.items.push_back(
      {WC_TABCONTROLW, "", kTabs, WS_TABSTOP | WS_GROUP | WS_CLIPSIBLINGS, {3, 34, 386, 14}, kAnchorWide});
  // The side column: the tint sliders, each after its caption (which is also the slider's window
  // text, as a test or a screen reader finds it), then the side panel.
  for (const skin::SliderTint& place : skin::kTintSliders) {
    // Slider rows are 14 units apart: slider 0 at y 34, slider 1 at y 48, each caption 2 units
    // below its slider's top.
    const int index = static_cast<int>(place.slider);
    const std::string caption = desktop::WindowTint::SliderCaption(place.slider);
    form.items.push_back({L"STATIC",
                          caption,
                          kSliderLabelFirst + index,
                          WS_GROUP | SS_LEFT | SS_NOPREFIX,
                          {393, 36 + index * 14, 28, 9},
                          kAnchorTopRight});
    form.items.push_back({TRACKBAR_CLASSW,
                          caption,
                          kSliderFirst + index,
                          WS_TABSTOP | TBS_HORZ | TBS_NOTICKS,
                          {421, 34 + index * 14, 96, 13},
                          kAnchorTopRight});
  }
  // The side label and the panel's top follow the slider rows; the panel ends at y 294, above the
  // log's caption at 298.
  form.items.push_back({L"STATIC",
                        kSidePanelPage.caption,
                        kSideLabel,
                        WS_GROUP | SS_LEFT | SS_NOPREFIX,
                        {393, 78, 124, 9},
                        kAnchorTopRight});
  form.items.push_back({L"EDIT",
                        "",
                        kSidePanel,
                        WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
                        {393, 88, 124, 206},
                        kAnchorTall});
  form.items.push_back(
      {L"STATIC", "操作记录：", kLogLabel, WS_GROUP | SS_LEFT | SS_NOPREFIX, {3, 298, 100, 9}, kAnchorBottomLeft});
  form.items.push_back({L"EDIT",
                        "",
                        kLog,
                        WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
                        {3, 308, 514, 55},
                        kAnchorWideBottom});
  return form;
}

void MainWindow::BuildFrame() {
  HWND tabs = ::GetDlgItem(window_, kTabs);
  const char* tabNames[] = {"采集", "配置", "帮助"};
  for (int i = 0; i < 3; ++i) {
    // Kept in a named string because TCITEMW takes a non-const pointer, and it must stay valid
    // through the insert.
    std::wstring name = Wide(tabNames[i]);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = name.data();
    ::SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  // Each slider gets its range and starts at its neutral position, with no tint applied.
  for (const skin::SliderTint& place : skin::kTintSliders) {
    HWND slider = ::GetDlgItem(window_, kSliderFirst + static_cast<int>(place.slider));
    ::SendMessageW(slider, TBM_SETRANGEMIN, FALSE, place.minimum);
    ::SendMessageW(slider, TBM_SETRANGEMAX, FALSE, place.maximum);
    ::SendMessageW(slider, TBM_SETPOS, TRUE, place.neutralPosition);
  }
  HWND side = ::GetDlgItem(window_, kSidePanel);
  MakeReadOnlyBox(side);
  SetBoxText(side, HelpPageText(kSidePanelPage.resource));
  HWND log = ::GetDlgItem(window_, kLog);
  MakeReadOnlyBox(log);
  // The log box does later work by posting to the UI queue rather than calling at once.
  log_ = std::make_unique<OperationLogBox>(log, desktop::kLogShownLines, kLogChunk,
                                           [this](std::function<void()> call) { queue_.Post(std::move(call)); });
  log_->Start(desktop::OperationLog::IntroductionText());

  // The pages, each in tab order where the row of tabs is, in the order of the tabs.
  const WindowLook look = Look();
  // Each page is placed in the z-order right after the previous one, starting from the tabs; the
  // dialog manager follows that order for Tab.
  HWND after = tabs;
  for (DialogPage* page : Pages()) {
    page->Create(window_, look, units_);
    ::SetWindowPos(page->Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = page->Handle();
  }
}

void MainWindow::BuildMenu() {
  HMENU bar = ::CreateMenu();
  HMENU menu = ::CreatePopupMenu();
  std::vector<ACCEL> keys;
  for (const desktop::MenuEntry& entry : desktop::FunctionMenu(session_->LogHasFolder())) {
    // Action 0 is the log-folder entry; action n gets 500+n, so action 3 is id 503 and Command
    // maps it back to action 3.
    const int id = entry.action == 0 ? kMenuLogFolder : kMenuFirst + entry.action - 1;
    std::string text = desktop::WithAccessKey(entry.text);
    if (const std::string shortcut = desktop::ActionShortcutText(entry.action); !shortcut.empty()) {
      text += "\t" + shortcut;
      // Only actions with shortcut text get a key: action 2 becomes Ctrl+2 with command id 512.
      keys.push_back({FCONTROL | FVIRTKEY, static_cast<WORD>('0' + entry.action),
                      static_cast<WORD>(kShortcutFirst + entry.action - 1)});
    }
    ::AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(id), Wide(text).c_str());
  }
  ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), Wide(desktop::WithAccessKey("功能菜单")).c_str());
  ::SetMenu(window_, bar);
  // The table is kept for the message loop through Accelerators and freed in the destructor.
  accelerators_ = ::CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

void MainWindow::FitToWorkArea() {
  // The template's size, as much of it as the monitor's work area holds, in the middle of it.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  // The work area excludes the taskbar.
  const RECT area = monitor.rcWork;
  const SIZE client = frame_.TemplateSize();
  RECT frame{0, 0, client.cx, client.cy};
  ::AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_STYLE)), TRUE,
                             static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_EXSTYLE)), dpi_);
  // A frame wider or taller than the work area is cut to it, and the centring offset becomes zero,
  // so it starts at the area's left or top edge.
  const int width = std::min<int>(frame.right - frame.left, area.right - area.left);
  const int height = std::min<int>(frame.bottom - frame.top, area.bottom - area.top);
  ::SetWindowPos(window_, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::Arrange() {
  // Pages are not created yet, so there would be nothing to place.
  if (!built_) return;  // a resize while the window is still being made
  RECT client{};
  ::GetClientRect(window_, &client);
  const SIZE size{client.right, client.bottom};
  // The frame's own controls move first; the pages then get the page area computed for the same
  // client size.
  frame_.Apply(size);
  const RECT area = frame_.Area(kPageArea, kAnchorAll, size);
  for (DialogPage* page : Pages()) page->Place(area);
}

void MainWindow::ChangeDpi(UINT dpi, const RECT* suggested) {
  // A zero DPI counts as 96, the system's base DPI.
  dpi_ = dpi == 0 ? 96 : dpi;
  // A new font for the new DPI; earlier ones stay in `fonts_`.
  fonts_.push_back(std::make_unique<MessageFont>(dpi_));
  units_ = UnitsOf(fonts_.back()->Handle());
  HFONT font = fonts_.back()->Handle();
  frame_.SetUnits(units_);
  ::SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  frame_.SetFont(font);
  const WindowLook look = Look();
  for (DialogPage* page : Pages()) page->ChangeLook(look, units_);
  // The rectangle suggested by WM_DPICHANGED, when given, becomes the window's new place and size
  // before the controls are arranged again.
  if (suggested != nullptr)
    ::SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  Arrange();
  ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

// The colour callback captures `this`, so a window using this look reads the current colours
// whenever it paints.
WindowLook MainWindow::Look() const {
  return {fonts_.back()->Handle(), dpi_,
          [this](UINT message, HDC dc, HWND control) { return colours_.ForControl(message, dc, control); }};
}

// False before the session exists, which includes a failed construction.
bool MainWindow::RunActive() const {
  return session_ && session_->Run().Active();
}

void MainWindow::Show() {
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::UpdateWindow(window_);
  ::SetForegroundWindow(window_);
  ::SetFocus(collect_.AddressBox());
}

// An empty bar clears the taskbar button's progress.
void MainWindow::LeaveAtOnce() {
  if (tray_) tray_->Remove();
  if (taskbar_) taskbar_->Show({});
}

std::array<DialogPage*, 3> MainWindow::Pages() {
  return {&collect_, &config_, &help_};
}

// A null control belongs to no page.
DialogPage* MainWindow::PageOf(HWND control) {
  for (DialogPage* page : Pages())
    if (control != nullptr && (control == page->Handle() || ::IsChild(page->Handle(), control))) return page;
  return nullptr;
}

// The focus is read before the pages are hidden, since hiding the page that holds it moves it.
void MainWindow::ShowTabPage(int index) {
  HWND focus = ::GetFocus();
  const std::array<DialogPage*, 3> pages = Pages();
  // Only the page at `index` stays visible; the other two are hidden.
  for (int i = 0; i < 3; ++i) pages[static_cast<size_t>(i)]->Show(i == index);
  ::SendMessageW(::GetDlgItem(window_, kTabs), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  // The focus does not stay in a page that went out of sight.
  if (DialogPage* had = PageOf(focus); had != nullptr && had != pages[static_cast<size_t>(index)])
    ::SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(window_, kTabs)), TRUE);
}

// Order matters: forwarding to pages, then the open-row command, which works without a session,
// and only then the session's actions.
void MainWindow::Command(int id, int notification, HWND control) {
  // What the dialog manager sends the window for a control of a page (Enter on a focused button, or
  // the page's default) goes to that page.
  if (control != nullptr && ::GetParent(control) != window_) {
    ::SendMessageW(::GetParent(control), WM_COMMAND, MAKEWPARAM(id, notification), reinterpret_cast<LPARAM>(control));
    return;
  }
  if (id == CollectPage::kOpenRow) return collect_.Command(id, BN_CLICKED, nullptr);
  if (!session_) return;
  // Header ids 101 to 106 become actions 1 to 6; only a click counts, so other notifications from
  // the buttons are ignored.
  if (id >= kHeaderFirst && id < kHeaderFirst + 6 && notification == BN_CLICKED)
    return session_->ChooseAction(id - kHeaderFirst + 1);
  // Menu ids 501 to 506 become actions 1 to 6.
  if (id >= kMenuFirst && id < kMenuFirst + 6) return session_->ChooseAction(id - kMenuFirst + 1);
  // Accelerator ids run from 511 and become actions from 1; the notification is not checked here.
  if (id >= kShortcutFirst && id < kShortcutFirst + desktop::kActionShortcutCount)
    return session_->ChooseAction(id - kShortcutFirst + 1);
  switch (id) {
    case kMenuLogFolder:
      return session_->OpenLogFolder();
    case kTrayShow:
      return ShowAgain();
    case kTrayExit:
      return session_->RequestExit();
    default:
      // IDOK and IDCANCEL: Enter with nothing to press and Escape, which do nothing here.
      return;
  }
}

// A minimised window is restored, otherwise it is shown as it was.
void MainWindow::ShowAgain() {
  ::ShowWindow(window_, ::IsIconic(window_) ? SW_RESTORE : SW_SHOWNORMAL);
  ::SetForegroundWindow(window_);
}

void MainWindow::TrayMessage(WPARAM wParam, LPARAM lParam) {
  if (!tray_) return;
  const TrayIcon::Event event = tray_->Read(wParam, lParam);
  // The right-click menu opens at the point the tray reported; the other kinds show the window
  // only when the desktop layer says that click should.
  if (event.kind == TrayIcon::Event::Kind::Menu) return OpenTrayMenu(event.at);
  if (event.kind != TrayIcon::Event::Kind::None && desktop::TrayClickShowsWindow(TrayIcon::ClickOf(event.kind)))
    ShowAgain();
}

void MainWindow::OpenTrayMenu(POINT at) {
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenuW(menu, MF_STRING, kTrayShow, Wide(desktop::WithAccessKey(desktop::kTrayShowEntry)).c_str());
  ::AppendMenuW(menu, MF_STRING, kTrayExit, Wide(desktop::WithAccessKey(desktop::kTrayExitEntry)).c_str());
  ::SetMenuDefaultItem(menu, kTrayShow, FALSE);
  // In front first, or the menu would not close when the seller clicks elsewhere.
  ::SetForegroundWindow(window_);
  // Follows the system's menu alignment, right-aligned where menus drop right to left.
  const UINT alignment = ::GetSystemMetrics(SM_MENUDROPALIGNMENT) != 0 ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
  ::TrackPopupMenuEx(menu, alignment | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON, at.x, at.y, window_, nullptr);
  ::DestroyMenu(menu);
  ::PostMessageW(window_, WM_NULL, 0, 0);
}

// Messages before WM_INITDIALOG find no pointer and get default handling; WM_INITDIALOG arrives
// inside CreateDialogIndirectParamW, which is where `window_` is first set.
INT_PTR CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<MainWindow*>(lParam);
    self->window_ = window;
    ::SetWindowLongPtrW(window, DWLP_USER, lParam);
    // FALSE tells the dialog manager not to choose the initial focus; Show sets the focus itself.
    return FALSE;
  }
  auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(window, DWLP_USER));
  if (self == nullptr) return FALSE;
  // The pointer is cleared before the window's last message so nothing later reaches this object.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, DWLP_USER, 0);
    return FALSE;
  }
  return self->Handle(message, wParam, lParam);
}

INT_PTR MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // A dialog procedure passes a message's result through DWLP_MSGRESULT and returns TRUE to mean
  // handled.
  const auto result = [this](LRESULT value) {
    ::SetWindowLongPtrW(window_, DWLP_MSGRESULT, value);
    return TRUE;
  };
  switch (message) {
    case WM_SIZE:
      Arrange();
      return TRUE;
    case WM_GETMINMAXINFO: {
      if (!built_) return FALSE;
      // Small enough for a small screen, large enough that no control covers another.
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      const SIZE client = frame_.TemplateSize();
      // The smallest size is three quarters of the template's width and three fifths of its
      // height: a client of 780 by 550 pixels allows down to 585 by 330, plus the frame.
      RECT frame{0, 0, client.cx * 3 / 4, client.cy * 3 / 5};
      ::AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_STYLE)), TRUE,
                                 static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_EXSTYLE)), dpi_);
      limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
      return result(0);
    }
    case WM_DPICHANGED:
      ChangeDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return result(0);
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return TRUE;
    case DM_GETDEFID: {
      // Enter presses the default of the page that has the focus ("添加到列表" in the address box).
      HWND focus = ::GetFocus();
      DialogPage* page = PageOf(focus);
      const int id = page != nullptr ? page->DefaultButton(focus) : 0;
      // DC_HASDEFID in the high word tells the dialog manager the id is a default button; zero
      // means no default.
      return result(id != 0 ? MAKELRESULT(id, DC_HASDEFID) : 0);
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == kTabs && header->code == TCN_SELCHANGE)
        ShowTabPage(static_cast<int>(::SendMessageW(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
      return result(0);
    }
    case kTrayMessage:
      TrayMessage(wParam, lParam);
      return result(0);
    case WM_HSCROLL:
      // A slider's release, or a keyboard step, which ends its own track.
      if (LOWORD(wParam) == TB_ENDTRACK) SliderMoved(reinterpret_cast<HWND>(lParam));
      return result(0);
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
      ReadHighContrast();
      ApplyColours();
      // FALSE leaves these messages to default handling as well.
      return FALSE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX: {
      // Colour messages are an exception for dialog procedures: the brush is returned directly
      // instead of through DWLP_MSGRESULT.
      HWND control = message == WM_CTLCOLORDLG ? window_ : reinterpret_cast<HWND>(lParam);
      return reinterpret_cast<INT_PTR>(colours_.ForControl(message, reinterpret_cast<HDC>(wParam), control));
    }
    case WM_CLOSE:
      if (closingForGood_ || !session_) {
        ::DestroyWindow(window_);
        return TRUE;
      }
      // With a session, the close box is the session's decision; the window stays until it acts.
      session_->CloseBoxClicked();
      return TRUE;
    default:
      // The check on zero keeps a failed registration from matching any message.
      if (message == taskbarCreated_ && taskbarCreated_ != 0 && tray_) {
        // Explorer started again: its new notification area has no icon of ours yet.
        tray_->AddAgain();
        return result(0);
      }
      if (taskbar_ && message == taskbar_->CreatedMessage()) {
        taskbar_->ButtonCreated();
        return result(0);
      }
      return FALSE;
  }
}

void MainWindow::SliderMoved(HWND slider) {
  for (const skin::SliderTint& place : skin::kTintSliders) {
    // Only the slider that sent the message is applied; the loop finds which tint slider it is.
    if (::GetDlgItem(window_, kSliderFirst + static_cast<int>(place.slider)) != slider) continue;
    const auto position = static_cast<int>(::SendMessageW(slider, TBM_GETPOS, 0, 0));
    tint_->SliderReleased(place.slider, position);
    colours_.Set(tint_->Colours());
    ApplyColours();
  }
}

// A failed SystemParametersInfoW counts as high contrast off.
void MainWindow::ReadHighContrast() {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof contrast;
  const bool on = ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
                  (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
  // Nothing changes when the setting is already known, so repeated setting messages do not reset
  // the colours.
  if (on == tint_->HighContrast()) return;
  tint_->SetHighContrast(on);
  colours_.Set(tint_->Colours());
}

void MainWindow::ApplyColours() {
  // In high contrast the sliders have nothing to tint: the windows keep the system's colours.
  for (const skin::SliderTint& place : skin::kTintSliders)
    ::EnableWindow(::GetDlgItem(window_, kSliderFirst + static_cast<int>(place.slider)),
                   tint_->HighContrast() ? FALSE : TRUE);
  // The collect page's list gets the colours explicitly; a redraw alone does not update it.
  collect_.ShowListColours(colours_.Colours());
  ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
  // The small windows open now repaint with the new colours too.
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM) -> BOOL {
        // Only the program's small windows on this thread are repainted; enumeration continues
        // through every window.
        if (IsSmallWindow(window))
          ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return TRUE;
      },
      0);
}

}  // namespace vendral::win32
