#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace vendral::win32 {

// The window shown while the program starts, as on Linux: a picture of our own painting with the
// program's name, the status line and a progress bar (0-100). Frameless, 460 x 334, centred on the
// screen; the main window takes its place.
class SplashWindow {
 public:
  SplashWindow();
  ~SplashWindow();
  SplashWindow(const SplashWindow&) = delete;
  SplashWindow& operator=(const SplashWindow&) = delete;

  // Shows `text` and moves the bar to `progress`; painted at once.
  void SetStatus(const std::string& text, int progress);
  // Closes the splash `milliseconds` from now and then calls `then`, from the message loop.
  void CloseAfter(unsigned milliseconds, std::function<void()> then);
  void Close();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  int Scale(int value) const { return ::MulDiv(value, static_cast<int>(dpi_), 96); }

  HWND window_ = nullptr;
  HWND status_ = nullptr;
  HWND progress_ = nullptr;
  HFONT font_ = nullptr;
  HBRUSH strip_ = nullptr;  // the status line's background
  UINT dpi_ = 96;
  std::function<void()> then_;
};

}  // namespace vendral::win32
