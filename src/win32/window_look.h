#pragma once

#include <windows.h>

#include <functional>

namespace vendral::win32 {

// How the program's windows look: the font, the DPI they are laid out for, and the colours of the
// tint (`colour` answers the WM_CTLCOLOR* messages; a null brush leaves the system's colours).
struct WindowLook {
  HFONT font = nullptr;
  UINT dpi = 96;
  std::function<HBRUSH(UINT message, HDC dc, HWND control)> colour;
};

}  // namespace vendral::win32
