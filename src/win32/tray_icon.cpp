#include "win32/tray_icon.h"

#include <shellapi.h>

#include "win32/wide_text.h"

namespace vendral::win32 {
namespace {

constexpr UINT kIconId = 1;

}  // namespace

TrayIcon::TrayIcon(HWND window, UINT callbackMessage) : window_(window), callbackMessage_(callbackMessage) {}

TrayIcon::~TrayIcon() {
  Remove();
}

NOTIFYICONDATAW TrayIcon::Data() const {
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = window_;
  icon.uID = kIconId;
  return icon;
}

bool TrayIcon::Add(const std::string& tip) {
  tip_ = Wide(desktop::TrayTipFor(tip));
  NOTIFYICONDATAW icon = Data();
  icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
  icon.uCallbackMessage = callbackMessage_;
  icon.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  if (icon.hIcon == nullptr) icon.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
  ::lstrcpynW(icon.szTip, tip_.c_str(), static_cast<int>(std::size(icon.szTip)));
  added_ = ::Shell_NotifyIconW(NIM_ADD, &icon) != FALSE;
  if (added_) {
    // Version 4: keyboard choice and the menu key come as themselves, with the menu's place.
    NOTIFYICONDATAW version = Data();
    version.uVersion = NOTIFYICON_VERSION_4;
    version4_ = ::Shell_NotifyIconW(NIM_SETVERSION, &version) != FALSE;
  }
  return added_;
}

void TrayIcon::AddAgain() {
  added_ = false;
  const std::wstring tip = tip_;
  Add(Utf8(tip));
}

void TrayIcon::ShowNotice(const std::string& title, const std::string& text) {
  if (!added_) return;
  NOTIFYICONDATAW icon = Data();
  icon.uFlags = NIF_INFO;
  icon.dwInfoFlags = NIIF_INFO;
  ::lstrcpynW(icon.szInfoTitle, Wide(title).c_str(), static_cast<int>(std::size(icon.szInfoTitle)));
  ::lstrcpynW(icon.szInfo, Wide(text).c_str(), static_cast<int>(std::size(icon.szInfo)));
  ::Shell_NotifyIconW(NIM_MODIFY, &icon);
}

void TrayIcon::Remove() {
  if (!added_) return;
  NOTIFYICONDATAW icon = Data();
  ::Shell_NotifyIconW(NIM_DELETE, &icon);
  added_ = false;
}

TrayIcon::Event TrayIcon::Read(WPARAM wParam, LPARAM lParam) const {
  Event event;
  if (version4_)
    event.at = {static_cast<short>(LOWORD(wParam)), static_cast<short>(HIWORD(wParam))};
  else
    ::GetCursorPos(&event.at);
  switch (LOWORD(lParam)) {
    case NIN_SELECT:
    case WM_LBUTTONUP:
      event.kind = Event::Kind::Click;
      break;
    case WM_LBUTTONDBLCLK:
      event.kind = Event::Kind::DoubleClick;
      break;
    case WM_MBUTTONUP:
      event.kind = Event::Kind::MiddleClick;
      break;
    case NIN_KEYSELECT:
      event.kind = Event::Kind::Keyboard;
      break;
    case WM_CONTEXTMENU:
      event.kind = Event::Kind::Menu;
      break;
    case WM_RBUTTONUP:
      if (!version4_) event.kind = Event::Kind::Menu;
      break;
    default:
      break;
  }
  return event;
}

desktop::TrayClick TrayIcon::ClickOf(Event::Kind kind) {
  switch (kind) {
    case Event::Kind::DoubleClick:
      return desktop::TrayClick::Double;
    case Event::Kind::MiddleClick:
      return desktop::TrayClick::Middle;
    case Event::Kind::Keyboard:
      return desktop::TrayClick::Keyboard;
    case Event::Kind::Menu:
      return desktop::TrayClick::Context;
    default:
      return desktop::TrayClick::Single;
  }
}

}  // namespace vendral::win32
