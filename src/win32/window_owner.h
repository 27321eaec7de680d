#pragma once

#include <windows.h>

namespace vendral::win32 {

// The object a window was created for: kept from the creation parameter at WM_NCCREATE and given
// back for every later message, the last one WM_NCDESTROY; null before and after. Each window
// procedure of the program starts with it, so that its messages reach their object's members.
template <typename Owner>
Owner* WindowOwner(HWND window, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* owner = reinterpret_cast<Owner*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  return owner;
}

}  // namespace vendral::win32
