#include "win32/main_window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <cstring>
#include <vector>

#include "app/version.h"
#include "desktop/mode_table.h"
#include "desktop/tray_rules.h"
#include "win32/completion_window.h"
#include "win32/help_pages.h"
#include "win32/question_windows.h"
#include "win32/webview_runtime.h"
#include "win32/wide_text.h"
#include "win32/window_owner.h"
// winbase.h's FreeModule macro would rename the skin loader's function of that name.
#undef FreeModule
#include "desktop/window_tint.h"

namespace vendral::win32 {
namespace {

constexpr wchar_t kClassName[] = L"VendralMainWindow";
constexpr UINT kTrayMessage = WM_APP + 2;

// Control ids: the header's actions are 101..106, the menu's 201..206 (and 200 for the log folder).
enum ControlId : int {
  kHeaderFirst = 101,
  kMenuLogFolder = 200,
  kMenuFirst = 201,
  kTabs = 300,
  kAddress,
  kAdd,
  kList,
  kPath,
  kChoosePath,
  kStart,
  kPause,
  kStop,
  kRemove,
  kClear,
  kImport,
  kExport,
  kCompletion,
  kLog,
  kSettingsSave,
  kTrayExit,
  kLogin,
  kSettingsTabs,
  kHelpView,
  kSidePanel,
  kSliderFirst = 350,
  kHelpFirst = 400,
};

// The right-hand column of the tint sliders and the side panel, as on the Linux window.
constexpr int kSideWidth = 200;

// The layout's sizes at 96 dots per inch; everything scales with the window's DPI.
constexpr int kWidth = 900;
constexpr int kHeight = 700;

std::wstring FilterOf(const std::string& kind, const std::string& suffix) {
  // "宝贝列表文件(*.txt)\0*.txt\0\0"
  std::wstring filter = Wide(kind) + L"(*." + Wide(suffix) + L")";
  filter.push_back(L'\0');
  filter += L"*." + Wide(suffix);
  filter.push_back(L'\0');
  filter.push_back(L'\0');
  return filter;
}

void Enable(HWND control, bool enabled) {
  ::EnableWindow(control, enabled ? TRUE : FALSE);
}

}  // namespace

MainWindow::MainWindow(MainWindowDeps deps, UiQueue& queue)
    : queue_(queue), deps_(std::move(deps)), tint_(std::make_unique<desktop::WindowTint>(deps_.dataFolder)) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &MainWindow::Procedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  ::RegisterClassExW(&windowClass);
  const std::wstring title = L"Vendral V" + Wide(std::string(app::VersionText()));
  window_ = ::CreateWindowExW(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                              CW_USEDEFAULT, kWidth, kHeight, nullptr, nullptr, windowClass.hInstance, this);
  dpi_ = ::GetDpiForWindow(window_);
  if (dpi_ == 0) dpi_ = 96;
  ::SetWindowPos(window_, nullptr, 0, 0, ::MulDiv(kWidth, static_cast<int>(dpi_), 96),
                 ::MulDiv(kHeight, static_cast<int>(dpi_), 96), SWP_NOMOVE | SWP_NOZORDER);
  taskbarCreated_ = ::RegisterWindowMessageW(L"TaskbarCreated");
  BuildControls();

  desktop::DesktopView& view = *this;
  session_ = std::make_unique<desktop::DesktopSession>(
      desktop::SessionParts{deps_.state, view, deps_.collect, std::move(deps_.makeRun), deps_.clock, deps_.logFolder,
                            [this](const desktop::Completion& c) { ShowCompletion(c); }, [this] { return trayAdded_; },
                            [this] {
                              if (deps_.exitConfirmed) deps_.exitConfirmed();
                            },
                            deps_.optionsPath});
  BuildMenu();
  AddTrayIcon();
  // The skin's start-up tint, as the Linux window shows it.
  tint_->AttachMainWindow(reinterpret_cast<skin::WindowId>(window_));
  ApplyColours(tint_->Colours());
  Layout();
}

MainWindow::~MainWindow() {
  // The program's behaviour goes first: its run reports into the controls until it is joined.
  session_.reset();
  if (trayAdded_) {
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window_;
    icon.uID = 1;
    ::Shell_NotifyIconW(NIM_DELETE, &icon);
  }
  closingForGood_ = true;
  if (::IsWindow(window_)) ::DestroyWindow(window_);
  if (font_ != nullptr) ::DeleteObject(font_);
}

bool MainWindow::RunActive() const {
  return session_ && session_->Run().Active();
}

void MainWindow::Show() {
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::UpdateWindow(window_);
  ::SetForegroundWindow(window_);
  ::SetFocus(address_);
}

HWND MainWindow::AddControl(const wchar_t* className, const std::string& caption, DWORD style, int id) {
  HWND control =
      ::CreateWindowExW(0, className, Wide(caption).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, window_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  return control;
}

WindowLook MainWindow::Look() {
  return {font_, dpi_,
          [this](UINT message, HDC dc, HWND control) { return colours_.ForControl(message, dc, control); }};
}

void MainWindow::AddTip(HWND control, const std::string& text) {
  if (tips_ == nullptr) {
    tips_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, ::MulDiv(360, static_cast<int>(dpi_), 96));
  }
  std::wstring wide = Wide(text);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = wide.data();
  ::SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void MainWindow::BuildControls() {
  // Microsoft YaHei where the system has it; the font mapper falls back to SimSun's glyphs.
  const int height = -::MulDiv(9, static_cast<int>(dpi_), 72);
  font_ = ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Microsoft YaHei");
  if (font_ == nullptr)
    font_ = ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"SimSun");
  const auto& actions = desktop::ModeActions();
  for (size_t i = 0; i < actions.size(); ++i)
    header_[i] = AddControl(L"BUTTON", actions[i].headerText, WS_TABSTOP | BS_PUSHBUTTON | BS_PUSHLIKE,
                            kHeaderFirst + static_cast<int>(i));
  banner_ = AddControl(L"STATIC", "", SS_LEFT, 0);
  tabs_ = AddControl(WC_TABCONTROLW, "", WS_TABSTOP | WS_CLIPSIBLINGS, kTabs);
  const char* tabNames[] = {"采集", "配置", "帮助"};
  for (int i = 0; i < 3; ++i) {
    std::wstring name = Wide(tabNames[i]);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = name.data();
    ::SendMessageW(tabs_, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  addressLabel_ = AddControl(L"STATIC", "商品地址：", SS_LEFT, 0);
  address_ = AddControl(L"EDIT", "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kAddress);
  add_ = AddControl(L"BUTTON", "添加到列表", WS_TABSTOP | BS_DEFPUSHBUTTON, kAdd);
  login_ = AddControl(L"BUTTON", "3", WS_TABSTOP, kLogin);
  AddTip(login_, "浏览器（在店铺采集不能列出宝贝的情况下，登陆一下淘宝即可列出）");
  list_ = AddControl(WC_LISTVIEWW, "宝贝列表", WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
                     kList);
  ::SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  const char* columns[] = {"名称", "价格", "宝贝地址", "ID"};
  const int widths[] = {260, 60, 220, 90};
  for (int i = 0; i < 4; ++i) {
    std::wstring name = Wide(columns[i]);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = name.data();
    column.cx = ::MulDiv(widths[i], static_cast<int>(dpi_), 96);
    ::SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
  pathLabel_ = AddControl(L"STATIC", "保存路径：", SS_LEFT, 0);
  path_ = AddControl(L"EDIT", "", WS_BORDER | ES_AUTOHSCROLL | ES_READONLY, kPath);
  choosePath_ = AddControl(L"BUTTON", "更改", WS_TABSTOP, kChoosePath);
  start_ = AddControl(L"BUTTON", "生成数据包", WS_TABSTOP, kStart);
  pause_ = AddControl(L"BUTTON", "暂停", WS_TABSTOP, kPause);
  stop_ = AddControl(L"BUTTON", "停止", WS_TABSTOP, kStop);
  remove_ = AddControl(L"BUTTON", "删除", WS_TABSTOP, kRemove);
  clear_ = AddControl(L"BUTTON", "清空", WS_TABSTOP, kClear);
  import_ = AddControl(L"BUTTON", "导入列表", WS_TABSTOP, kImport);
  export_ = AddControl(L"BUTTON", "导出列表", WS_TABSTOP, kExport);
  completion_ = AddControl(L"BUTTON", "复制结果", WS_TABSTOP, kCompletion);
  AddTip(completion_, "再次打开上次生成的“复制完成！”窗口");
  ::ShowWindow(completion_, SW_HIDE);
  countLabel_ = AddControl(L"STATIC", "宝贝数：", SS_LEFT, 0);
  count_ = AddControl(L"STATIC", "0", SS_LEFT, 0);
  log_ = AddControl(L"EDIT", desktop::OperationLog::IntroductionText(),
                    WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, kLog);
  // An edit box takes about 32,000 characters unless told otherwise, and drops what is added past
  // that without a word: the log's 3000 lines need far more.
  ::SendMessageW(log_, EM_SETLIMITTEXT, 0, 0);
  // The "配置" tab: its sub-tab "宝贝采集设置" with the panel of its controls, and "保存配置" below,
  // always in view.
  settingsTabs_ = AddControl(WC_TABCONTROLW, "", WS_CLIPSIBLINGS, kSettingsTabs);
  std::wstring subTab = L"宝贝采集设置";
  TCITEMW subItem{};
  subItem.mask = TCIF_TEXT;
  subItem.pszText = subTab.data();
  ::SendMessageW(settingsTabs_, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&subItem));
  settingsPanel_ = std::make_unique<SettingsPanel>(window_, Look(), [this] {
    if (session_) session_->Settings().Changed(settingsPanel_->Fields());
  });
  settingsSave_ = AddControl(L"BUTTON", "保存配置", WS_TABSTOP, kSettingsSave);
  for (size_t i = 0; i < std::size(kHelpPages); ++i)
    helpPages_.push_back(AddControl(L"BUTTON", kHelpPages[i].caption, WS_TABSTOP, kHelpFirst + static_cast<int>(i)));
  helpView_ = AddControl(L"EDIT", HelpPageText(kHelpPages[0].resource),
                         WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, kHelpView);
  BuildSideColumn();
  // Below the pages' controls, which they must never paint over; the main tabs lowest.
  for (HWND tabs : {settingsTabs_, tabs_})
    ::SetWindowPos(tabs, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ShowTabPage(0);
}

void MainWindow::BuildSideColumn() {
  // The tint sliders, each after its caption, above the side panel: the window's text is the
  // caption, which is how a test or a screen reader finds each.
  for (const skin::SliderTint& place : skin::kTintSliders) {
    const auto index = static_cast<size_t>(place.slider);
    const std::string caption = desktop::WindowTint::SliderCaption(place.slider);
    sliderLabels_[index] = AddControl(L"STATIC", caption, SS_LEFT, 0);
    sliders_[index] = AddControl(TRACKBAR_CLASSW, caption, WS_TABSTOP | TBS_HORZ | TBS_NOTICKS,
                                 kSliderFirst + static_cast<int>(index));
    ::SendMessageW(sliders_[index], TBM_SETRANGEMIN, FALSE, place.minimum);
    ::SendMessageW(sliders_[index], TBM_SETRANGEMAX, FALSE, place.maximum);
    ::SendMessageW(sliders_[index], TBM_SETPOS, TRUE, place.neutralPosition);
  }
  sidePanel_ = AddControl(L"EDIT", HelpPageText(kSidePanelPage.resource),
                          WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, kSidePanel);
}

void MainWindow::BuildMenu() {
  HMENU bar = ::CreateMenu();
  HMENU menu = ::CreatePopupMenu();
  for (const desktop::MenuEntry& entry : desktop::FunctionMenu(session_->LogHasFolder())) {
    const int id = entry.action == 0 ? kMenuLogFolder : kMenuFirst + entry.action - 1;
    ::AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(id), Wide(entry.text).c_str());
  }
  ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), L"功能菜单");
  ::SetMenu(window_, bar);
}

void MainWindow::Layout() {
  RECT client{};
  ::GetClientRect(window_, &client);
  const auto s = [this](int value) { return ::MulDiv(value, static_cast<int>(dpi_), 96); };
  const int width = client.right;
  const int height = client.bottom;
  const auto place = [](HWND control, int x, int y, int w, int h) {
    ::MoveWindow(control, x, y, w < 0 ? 0 : w, h < 0 ? 0 : h, TRUE);
  };
  for (size_t i = 0; i < header_.size(); ++i) place(header_[i], s(4 + static_cast<int>(i) * 110), s(4), s(106), s(32));
  place(banner_, s(8), s(40), width - s(16), s(20));
  const int logHeight = s(110);
  const int tabsTop = s(64);
  const int tabsBottom = height - logHeight - s(4);
  const int tabsWidth = width - s(12) - s(kSideWidth);
  RECT page{0, 0, tabsWidth, tabsBottom - tabsTop};
  ::SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  // Only the tabs' row: the pages' controls stand on the window's own background, which takes the
  // tint (the control would paint its page area in the system's colour).
  place(tabs_, s(4), tabsTop, tabsWidth, page.top + s(2));
  const int left = s(4) + page.left + s(4);
  const int top = tabsTop + page.top + s(4);
  const int right = s(4) + page.right - s(4);
  const int bottom = tabsTop + page.bottom - s(4);

  // The collection page: address and path rows, the list with "复制结果" at its foot, the commands.
  place(addressLabel_, left, top + s(4), s(70), s(20));
  place(address_, left + s(72), top, right - left - s(72) - s(134), s(24));
  place(add_, right - s(130), top, s(96), s(24));
  place(login_, right - s(30), top, s(30), s(24));
  place(pathLabel_, left, top + s(34), s(70), s(20));
  place(path_, left + s(72), top + s(30), right - left - s(72) - s(134), s(24));
  place(choosePath_, right - s(130), top + s(30), s(130), s(24));
  const int row = bottom - s(26);
  const int completionWidth = ::GetPropW(completion_, L"shown") != nullptr ? s(70) : 0;
  place(list_, left, top + s(60), right - left - completionWidth, row - top - s(64));
  place(completion_, right - s(66), row - s(30), s(66), s(26));
  place(countLabel_, left, row + s(4), s(50), s(20));
  place(count_, left + s(50), row + s(4), s(40), s(20));
  HWND commands[] = {remove_, clear_, import_, export_};
  for (size_t i = 0; i < std::size(commands); ++i)
    place(commands[i], left + s(92) + static_cast<int>(i) * s(74), row, s(70), s(26));
  place(pause_, right - s(144), row, s(70), s(26));
  place(stop_, right - s(70), row, s(70), s(26));
  place(start_, right - s(232), row, s(84), s(26));

  // The settings page: the sub-tab fills the page above "保存配置"; the panel fills the sub-tab.
  const int saveTop = bottom - s(26);
  RECT inner{0, 0, right - left, saveTop - top - s(6)};
  ::SendMessageW(settingsTabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&inner));
  place(settingsTabs_, left, top, right - left, inner.top + s(2));
  settingsPanel_->Place(left + inner.left, top + inner.top, inner.right - inner.left, inner.bottom - inner.top);
  place(settingsSave_, right - s(96), saveTop, s(96), s(26));

  // The help page: its row of pages above the page's text.
  for (size_t i = 0; i < helpPages_.size(); ++i)
    place(helpPages_[i], left + static_cast<int>(i) * s(96), top, s(92), s(24));
  place(helpView_, left, top + s(30), right - left, bottom - top - s(30));

  // The side column: the sliders' strip, then the side panel.
  const int sideLeft = width - s(4) - s(kSideWidth);
  for (const skin::SliderTint& slider : skin::kTintSliders) {
    const auto index = static_cast<size_t>(slider.slider);
    const int y = tabsTop + static_cast<int>(index) * s(24);
    place(sliderLabels_[index], sideLeft + s(4), y + s(2), s(60), s(20));
    place(sliders_[index], sideLeft + s(66), y, s(slider.width), s(slider.height));
  }
  place(sidePanel_, sideLeft, tabsTop + s(76), s(kSideWidth), tabsBottom - tabsTop - s(76));
  place(log_, s(4), height - logHeight, width - s(8), logHeight - s(4));
}

void MainWindow::ShowTabPage(int index) {
  HWND collect[] = {addressLabel_, address_, add_,    login_, list_,   pathLabel_, path_,       choosePath_, start_,
                    pause_,        stop_,    remove_, clear_, import_, export_,    countLabel_, count_};
  for (HWND control : collect) ::ShowWindow(control, index == 0 ? SW_SHOW : SW_HIDE);
  ::ShowWindow(completion_, index == 0 && ::GetPropW(completion_, L"shown") != nullptr ? SW_SHOW : SW_HIDE);
  for (HWND control : {settingsTabs_, settingsPanel_->Handle(), settingsSave_})
    ::ShowWindow(control, index == 1 ? SW_SHOW : SW_HIDE);
  for (HWND control : helpPages_) ::ShowWindow(control, index == 2 ? SW_SHOW : SW_HIDE);
  ::ShowWindow(helpView_, index == 2 ? SW_SHOW : SW_HIDE);
  ::SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void MainWindow::ShowHelpPage(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kHelpPages))) return;
  ::SetWindowTextW(helpView_, Wide(HelpPageText(kHelpPages[index].resource)).c_str());
  for (size_t i = 0; i < helpPages_.size(); ++i)
    ::SendMessageW(helpPages_[i], BM_SETSTATE, static_cast<int>(i) == index ? TRUE : FALSE, 0);
}

std::string MainWindow::TextOf(HWND control) const {
  const int length = ::GetWindowTextLengthW(control);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  ::GetWindowTextW(control, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return Utf8(text);
}

void MainWindow::Command(int id, int notification) {
  if (id >= kHeaderFirst && id < kHeaderFirst + 6) return session_->ChooseAction(id - kHeaderFirst + 1);
  if (id >= kMenuFirst && id < kMenuFirst + 6) return session_->ChooseAction(id - kMenuFirst + 1);
  if (id >= kHelpFirst && id < kHelpFirst + static_cast<int>(std::size(kHelpPages)))
    return ShowHelpPage(id - kHelpFirst);
  switch (id) {
    case kMenuLogFolder:
      return session_->OpenLogFolder();
    case kAddress:
      if (notification == EN_SETFOCUS) session_->AddressPressed(TextOf(address_));
      if (notification == EN_KILLFOCUS) session_->AddressLeft(TextOf(address_));
      return;
    case IDOK:  // Enter, which the message loop's dialog handling turns into the default button's id
      if (::GetFocus() != address_) return;
      [[fallthrough]];
    case kAdd:
      return session_->AddToList(TextOf(address_));
    case kChoosePath:
      return session_->Run().ChoosePath();
    case kStart:
      return session_->Run().Start();
    case kPause:
      return session_->Run().TogglePause();
    case kStop:
      return session_->Run().Stop();
    case kCompletion:
      return session_->Run().ShowLastCompletion();
    case kClear:
      return session_->List().Clear();
    case kImport:
      return session_->List().Import();
    case kExport:
      return session_->List().Export();
    case kRemove: {
      std::vector<int> rows;
      for (int index = -1; (index = static_cast<int>(::SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(index),
                                                                    LVNI_SELECTED))) >= 0;)
        rows.push_back(index);
      if (!rows.empty()) session_->List().DeleteRows(rows);
      return;
    }
    case kSettingsSave:
      return session_->Settings().Save(settingsPanel_->Fields());
    case kLogin:
      return OpenLogin();
    case kTrayExit:
      return session_->RequestExit();
    default:
      return;
  }
}

void MainWindow::FillCell(NMLVDISPINFOW& info) {
  if ((info.item.mask & LVIF_TEXT) == 0 || info.item.iSubItem < 0 || info.item.iSubItem > 3) return;
  const desktop::ShownRow row = session_->List().Row(info.item.iItem);
  const std::string* cells[] = {&row.name, &row.price, &row.address, &row.id};
  std::wstring& cell = cell_[static_cast<size_t>(info.item.iSubItem)];
  cell = Wide(*cells[info.item.iSubItem]);
  info.item.pszText = cell.data();
}

void MainWindow::AddTrayIcon() {
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = window_;
  icon.uID = 1;
  icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  icon.uCallbackMessage = kTrayMessage;
  icon.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  if (icon.hIcon == nullptr) icon.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
  const std::wstring tip = Wide(desktop::TrayTipFor("Vendral V" + std::string(app::VersionText())));
  ::lstrcpynW(icon.szTip, tip.c_str(), static_cast<int>(std::size(icon.szTip)));
  trayAdded_ = ::Shell_NotifyIconW(NIM_ADD, &icon) != FALSE;
}

void MainWindow::TrayMessage(LPARAM event) {
  desktop::TrayClick click = desktop::TrayClick::Single;
  switch (LOWORD(event)) {
    case WM_LBUTTONDBLCLK:
      click = desktop::TrayClick::Double;
      break;
    case WM_MBUTTONUP:
      click = desktop::TrayClick::Middle;
      break;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU: {
      HMENU menu = ::CreatePopupMenu();
      ::AppendMenuW(menu, MF_STRING, kTrayExit, Wide(desktop::kTrayExitEntry).c_str());
      POINT at{};
      ::GetCursorPos(&at);
      ::SetForegroundWindow(window_);
      ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
      ::DestroyMenu(menu);
      return;
    }
    case WM_LBUTTONUP:
      break;
    default:
      return;
  }
  if (desktop::TrayClickShowsWindow(click)) {
    ::ShowWindow(window_, SW_SHOWNORMAL);
    ::SetForegroundWindow(window_);
  }
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = WindowOwner<MainWindow>(window, message, lParam);
  if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCCREATE) self->window_ = window;
  return self->Handle(message, wParam, lParam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      Layout();
      return 0;
    case WM_DPICHANGED: {
      dpi_ = HIWORD(wParam);
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      ::SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_COMMAND:
      if (session_) Command(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == tabs_ && header->code == TCN_SELCHANGE)
        ShowTabPage(static_cast<int>(::SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)));
      if (header->hwndFrom == list_ && header->code == LVN_GETDISPINFOW && session_)
        FillCell(*reinterpret_cast<NMLVDISPINFOW*>(lParam));
      return 0;
    }
    case kTrayMessage:
      TrayMessage(lParam);
      return 0;
    case WM_HSCROLL:
      // A slider's release, or a keyboard step, which ends its own track.
      if (LOWORD(wParam) == TB_ENDTRACK) SliderMoved(reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_ERASEBKGND:
      if (colours_.WindowBrush() != nullptr) {
        RECT client{};
        ::GetClientRect(window_, &client);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, colours_.WindowBrush());
        return 1;
      }
      return ::DefWindowProcW(window_, message, wParam, lParam);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      if (HBRUSH brush = colours_.ForControl(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
        return reinterpret_cast<LRESULT>(brush);
      return ::DefWindowProcW(window_, message, wParam, lParam);
    case WM_CLOSE:
      if (closingForGood_ || !session_) return ::DefWindowProcW(window_, message, wParam, lParam);
      session_->CloseBoxClicked();
      return 0;
    default:
      if (message == taskbarCreated_ && taskbarCreated_ != 0) {
        // Explorer started again: its new notification area has no icon of ours yet.
        AddTrayIcon();
        return 0;
      }
      return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

void MainWindow::SliderMoved(HWND slider) {
  for (const skin::SliderTint& place : skin::kTintSliders) {
    if (sliders_[static_cast<size_t>(place.slider)] != slider) continue;
    const auto position = static_cast<int>(::SendMessageW(slider, TBM_GETPOS, 0, 0));
    ApplyColours(tint_->SliderReleased(place.slider, position));
  }
}

void MainWindow::ApplyColours(const std::optional<skin::SkinColours>& colours) {
  if (!colours) return;  // a module engine paints the windows itself
  colours_.Set(colours);
  const auto ref = [](skin::Rgb colour) { return static_cast<LPARAM>(WindowColours::Ref(colour)); };
  ::SendMessageW(list_, LVM_SETBKCOLOR, 0, ref(colours->base));
  ::SendMessageW(list_, LVM_SETTEXTBKCOLOR, 0, ref(colours->base));
  ::SendMessageW(list_, LVM_SETTEXTCOLOR, 0, ref(colours->text));
  ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
  // The small windows open now repaint with the new colours too.
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM) -> BOOL {
        if (IsSmallWindow(window))
          ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return TRUE;
      },
      0);
}

void MainWindow::ShowCompletion(const desktop::Completion& completion) {
  OpenCompletionWindow(
      window_, Look(), completion,
      CompletionLinks{[this](std::function<void()> call) { queue_.Post(std::move(call)); },
                      [this](const std::string& folder) {
                        if (!OpenWithSystem(folder))
                          ShowMessage("提示", "系统无法打开这个文件夹，请手动打开：\n" + folder, {});
                      },
                      [this] { OpenHelp(deps_.pages.uploadHelpPage, "upload.html"); },
                      [this] { OpenHelp(deps_.pages.failureHelpPage, "failure.html"); }, deps_.dataFolder});
}

void MainWindow::OpenHelp(const std::string& configured, const char* bundledFile) {
  if (!configured.empty() && OpenWithSystem(configured)) return;
  for (size_t i = 0; i < std::size(kHelpPages); ++i)
    if (std::string(kHelpPages[i].file) == bundledFile) ShowHelpPage(static_cast<int>(i));
  ShowTabPage(static_cast<int>(desktop::Tab::Help));
  ::ShowWindow(window_, ::IsIconic(window_) ? SW_RESTORE : SW_SHOW);
  ::SetForegroundWindow(window_);
}

void MainWindow::OpenLogin() {
  // The login window needs the system's embedded browser (WebView2); without it the program says
  // what to install, and listings go on as without a login.
  const WebViewRuntime runtime = FindWebViewRuntime();
  ShowMessage("提示", WebViewMissingText(runtime), {});
}

void MainWindow::Post(std::function<void()> call) {
  // Queued even on the UI thread: the program calls in while it holds its own state.
  queue_.Post(std::move(call));
}

void MainWindow::ShowBanner(int, const std::string& text) {
  ::SetWindowTextW(banner_, Wide(text).c_str());
}

void MainWindow::ShowAddressLabel(const std::string& text) {
  ::SetWindowTextW(addressLabel_, Wide(text).c_str());
}

void MainWindow::ShowAddressText(const std::string& text) {
  ::SetWindowTextW(address_, Wide(text).c_str());
}

void MainWindow::ShowTab(desktop::Tab tab) {
  ShowTabPage(static_cast<int>(tab));
}

void MainWindow::SelectHeaderAction(int number) {
  for (size_t i = 0; i < header_.size(); ++i)
    ::SendMessageW(header_[i], BM_SETSTATE, static_cast<int>(i) + 1 == number ? TRUE : FALSE, 0);
}

void MainWindow::ShowControls(const desktop::ControlStates& states) {
  Enable(add_, states.add);
  Enable(import_, states.import);
  Enable(choosePath_, states.choosePath);
  Enable(list_, states.list);
  Enable(remove_, states.remove);
  Enable(clear_, states.clear);
  Enable(start_, states.start);
  Enable(pause_, states.pause);
  Enable(stop_, states.stop);
  Enable(export_, states.exportList);
  if (!states.pauseCaption.empty()) ::SetWindowTextW(pause_, Wide(states.pauseCaption).c_str());
}

void MainWindow::ShowPackagePath(const std::string& text) {
  ::SetWindowTextW(path_, Wide(text).c_str());
}

void MainWindow::ShowListReset(int rowCount) {
  ::SendMessageW(list_, LVM_SETITEMCOUNT, static_cast<WPARAM>(rowCount), 0);
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED;
  ::SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
  ::InvalidateRect(list_, nullptr, TRUE);
}

void MainWindow::ShowRowsAppended(int first, int count) {
  ::SendMessageW(list_, LVM_SETITEMCOUNT, static_cast<WPARAM>(first + count), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

void MainWindow::ShowRowSelected(int index) {
  LVITEMW selected{};
  selected.stateMask = LVIS_SELECTED;
  selected.state = LVIS_SELECTED;
  ::SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&selected));
}

void MainWindow::ShowCount(int rows) {
  ::SetWindowTextW(count_, std::to_wstring(rows).c_str());
}

void MainWindow::ShowCompletionButton() {
  ::SetPropW(completion_, L"shown", reinterpret_cast<HANDLE>(1));
  ::ShowWindow(completion_, ::SendMessageW(tabs_, TCM_GETCURSEL, 0, 0) == 0 ? SW_SHOW : SW_HIDE);
  Layout();  // the list gives the button its place at its foot
}

void MainWindow::AppendLogLine(const std::string& line) {
  // The box keeps the last kLogShownLines lines: the oldest go as new ones come.
  const int lines = static_cast<int>(::SendMessageW(log_, EM_GETLINECOUNT, 0, 0));
  if (lines >= desktop::kLogShownLines) {
    const int cut = static_cast<int>(
        ::SendMessageW(log_, EM_LINEINDEX, static_cast<WPARAM>(lines - desktop::kLogShownLines + 1), 0));
    ::SendMessageW(log_, EM_SETSEL, 0, cut);
    ::SendMessageW(log_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
  }
  const int end = ::GetWindowTextLengthW(log_);
  ::SendMessageW(log_, EM_SETSEL, static_cast<WPARAM>(end), end);
  const std::wstring text = L"\r\n" + Wide(line);
  ::SendMessageW(log_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void MainWindow::ShowMessage(const std::string& caption, const std::string& text, std::function<void()> done) {
  // Boxes open from the event loop, never inside the program's call.
  queue_.Post(
      [this, caption, text, done = std::move(done)] { ShowMessageWindow(window_, Look(), caption, text, done); });
}

void MainWindow::AskYesNoCancel(const std::string& caption, const std::string& text,
                                std::function<void(desktop::Answer)> answered) {
  queue_.Post([this, caption, text, answered = std::move(answered)] {
    AskYesNoCancelWindow(window_, Look(), caption, text, answered);
  });
}

void MainWindow::AskTwoWay(const desktop::TwoWayQuestion& question, std::function<void(bool accepted)> answered) {
  queue_.Post(
      [this, question, answered = std::move(answered)] { AskTwoWayWindow(window_, Look(), question, answered); });
}

void MainWindow::AskExit(const desktop::ExitQuestion& question, std::function<void(bool confirmed)> answered) {
  queue_.Post([this, question, answered = std::move(answered)] { AskExitWindow(window_, Look(), question, answered); });
}

void MainWindow::AskPageRange(desktop::PageRangeQuestion question) {
  ClosePageRange();
  rangeWindow_ = OpenPageRangeWindow(window_, Look(), std::move(question));
}

void MainWindow::ClosePageRange() {
  if (rangeWindow_ != nullptr && ::IsWindow(rangeWindow_)) ClosePageRangeWindow(rangeWindow_);
  rangeWindow_ = nullptr;
}

void MainWindow::ChooseFileToOpen(const std::string& filter, const std::string& suffix,
                                  std::function<void(const std::string& path)> chosen) {
  queue_.Post([this, filter, suffix, chosen = std::move(chosen)] {
    const std::wstring filterText = FilterOf(filter, suffix);
    std::wstring name(MAX_PATH * 4, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    dialog.lpstrFilter = filterText.c_str();
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER;
    if (!::GetOpenFileNameW(&dialog)) return chosen("");
    name.resize(::lstrlenW(name.c_str()));
    chosen(Utf8(name));
  });
}

void MainWindow::ChooseFileToSave(const std::string& filter, const std::string& suffix,
                                  std::function<void(const std::string& path)> chosen) {
  queue_.Post([this, filter, suffix, chosen = std::move(chosen)] {
    const std::wstring filterText = FilterOf(filter, suffix);
    const std::wstring extension = Wide(suffix);
    std::wstring name(MAX_PATH * 4, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    dialog.lpstrFilter = filterText.c_str();
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrDefExt = extension.c_str();
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER;
    if (!::GetSaveFileNameW(&dialog)) return chosen("");
    name.resize(::lstrlenW(name.c_str()));
    chosen(Utf8(name));
  });
}

bool MainWindow::OpenWithSystem(const std::string& addressOrPath) {
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(window_, L"open", Wide(addressOrPath).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

void MainWindow::CopyToClipboard(const std::string& text) {
  const std::wstring wide = Wide(text);
  if (!::OpenClipboard(window_)) return;
  ::EmptyClipboard();
  const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    std::memcpy(::GlobalLock(memory), wide.c_str(), bytes);
    ::GlobalUnlock(memory);
    if (!::SetClipboardData(CF_UNICODETEXT, memory)) ::GlobalFree(memory);
  }
  ::CloseClipboard();
}

void MainWindow::ShowSettings(const desktop::SettingsFields& fields) {
  settingsPanel_->Show(fields);
}

void MainWindow::CloseMainWindow(desktop::CloseAction action) {
  switch (action) {
    case desktop::CloseAction::Close:
      closingForGood_ = true;
      ::ShowWindow(window_, SW_HIDE);
      return;
    case desktop::CloseAction::Hide:
      ::ShowWindow(window_, SW_HIDE);
      return;
    case desktop::CloseAction::Minimise:
      ::ShowWindow(window_, SW_MINIMIZE);
      return;
  }
}

}  // namespace vendral::win32
