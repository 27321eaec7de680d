#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win32/window_font.h"
#include "win32/window_look.h"

namespace vendral::win32 {

// A small window of the program (a question, the page range, the completion window): a standard
// dialog window (class #32770) made from an empty template, with controls placed in the design's
// 96-dpi units and scaled to the DPI, in the main window's font. When its own DPI changes (moved to
// another monitor) it takes the message font of the new DPI and places its controls again. The
// message loop's dialog handling gives it Tab, Enter (the default button), Escape and Alt+letter;
// Escape and the close box arrive as IDCANCEL. A modal one disables its owner while it is open. It
// deletes itself when its window goes, with its owner's at the latest; closing it calls nothing.
class SmallWindow {
 public:
  // `commanded(window, id, notification)` for the controls' commands and IDCANCEL.
  using Commanded = std::function<void(SmallWindow& window, int id, int notification)>;

  // Makes the window (not shown yet), `width` x `height` of client area in 96-dpi units.
  static SmallWindow* Make(HWND owner, const WindowLook& look, const std::string& caption, int width, int height,
                           bool modal, Commanded commanded);

  HWND Handle() const { return window_; }
  // A control at x, y, w, h (96-dpi units) carrying `text` as its window text.
  HWND Add(const wchar_t* className, const std::string& text, DWORD style, int id, int x, int y, int w, int h);
  // The button Enter presses.
  void SetDefault(int id);
  // A static's text colour in place of the look's (the page-range window's error line).
  void SetTextColour(HWND control, COLORREF colour);
  // New client size in 96-dpi units, the window staying where it is.
  void Resize(int width, int height);
  // Shows it centred over its owner (over the screen's work area when the owner is hidden).
  void Show(HWND focus);
  // Closes it without calling anything.
  void Close();
  int Scale(int value) const { return ::MulDiv(value, static_cast<int>(look_.dpi), 96); }
  const WindowLook& Look() const { return look_; }

  // The small window of `window`; null when it is none (or has gone).
  static SmallWindow* Of(HWND window);

 private:
  SmallWindow(HWND owner, WindowLook look, bool modal, Commanded commanded);
  ~SmallWindow() = default;
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void ReleaseOwner();
  void ChangeDpi(UINT dpi, const RECT* suggested);

  struct Placed {
    HWND control;
    RECT design;  // 96-dpi units
  };

  HWND owner_;
  WindowLook look_;
  bool modal_;
  bool ownerReleased_ = false;
  Commanded commanded_;
  HWND window_ = nullptr;
  int busy_ = 0;  // handlers running: the object outlives its window until they return
  HWND coloured_ = nullptr;
  COLORREF colouredText_ = 0;
  std::vector<Placed> placed_;
  SIZE designSize_{};                  // the client area in 96-dpi units
  std::unique_ptr<MessageFont> font_;  // after a DPI change of its own
};

// Whether `window` is one of the program's small windows (for the message loop's dialog handling).
bool IsSmallWindow(HWND window);

}  // namespace vendral::win32
