#pragma once

#include <windows.h>

#include <optional>

#include "skin/skin_palette.h"

namespace vendral::win32 {

// The tint's colours as the window system asks for them: the answers to WM_CTLCOLOR* (text and
// background colour of the control, and the brush of its background). The colours are
// desktop::WindowTint's, whose texts keep their contrast on their backgrounds; before a tint is set,
// or when a module engine paints, every control keeps the system's colours.
class WindowColours {
 public:
  WindowColours() = default;
  ~WindowColours();
  WindowColours(const WindowColours&) = delete;
  WindowColours& operator=(const WindowColours&) = delete;

  void Set(const std::optional<skin::SkinColours>& colours);
  const std::optional<skin::SkinColours>& Colours() const { return colours_; }
  // The brush for a WM_CTLCOLOR* message (the dc's colours set); null: the system's colours.
  HBRUSH ForControl(UINT message, HDC dc, HWND control) const;
  // The window's background; null: the system's.
  HBRUSH WindowBrush() const { return window_; }

  static COLORREF Ref(skin::Rgb colour) { return RGB(colour.red, colour.green, colour.blue); }

 private:
  void Release();

  std::optional<skin::SkinColours> colours_;
  HBRUSH window_ = nullptr;
  HBRUSH base_ = nullptr;
};

}  // namespace vendral::win32
