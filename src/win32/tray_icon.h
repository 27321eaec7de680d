#pragma once

#include <windows.h>
// shellapi.h after windows.h, which it needs.
#include <shellapi.h>

#include <string>

#include "desktop/tray_rules.h"

namespace vendral::win32 {

// The program's icon in the notification area, in the shell's version 4 protocol: a click, a
// double click, the icon chosen from the keyboard and its menu key reach the window as what they
// are, with the place to open the menu at. The icon is added again when Explorer starts anew
// ("TaskbarCreated") and removed when the object goes or Remove is called.
class TrayIcon {
 public:
  // What the window's callback message carried.
  struct Event {
    enum class Kind { None, Click, DoubleClick, MiddleClick, Keyboard, Menu } kind = Kind::None;
    POINT at{};  // the place the menu opens at
  };

  TrayIcon(HWND window, UINT callbackMessage);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Adds the icon with `tip` (cut as desktop::TrayTipFor says); false when the shell has no area.
  bool Add(const std::string& tip);
  // Explorer started again: its notification area has no icon of ours.
  void AddAgain();
  bool Added() const { return added_; }
  // The notice balloon, once the icon exists; nothing without one.
  void ShowNotice(const std::string& title, const std::string& text);
  void Remove();

  // Reads the callback message's parameters: in version 4 the event in lParam's low word and the
  // place in wParam; a shell without version 4 sends the mouse's messages, and the menu opens on the
  // right button's release at the mouse.
  Event Read(WPARAM wParam, LPARAM lParam) const;
  // The event as the program's rules name it (desktop::TrayClickShowsWindow).
  static desktop::TrayClick ClickOf(Event::Kind kind);

 private:
  NOTIFYICONDATAW Data() const;

  HWND window_;
  UINT callbackMessage_;
  std::wstring tip_;
  bool added_ = false;
  bool version4_ = false;
};

}  // namespace vendral::win32
