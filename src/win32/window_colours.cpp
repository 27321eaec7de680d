#include "win32/window_colours.h"

namespace vendral::win32 {

WindowColours::~WindowColours() {
  Release();
}

void WindowColours::Release() {
  if (window_ != nullptr) ::DeleteObject(window_);
  if (base_ != nullptr) ::DeleteObject(base_);
  window_ = base_ = nullptr;
}

void WindowColours::Set(const std::optional<skin::SkinColours>& colours) {
  Release();
  colours_ = colours;
  if (!colours_) return;
  window_ = ::CreateSolidBrush(Ref(colours_->window));
  base_ = ::CreateSolidBrush(Ref(colours_->base));
}

HBRUSH WindowColours::ForControl(UINT message, HDC dc, HWND control) const {
  if (!colours_) return nullptr;
  const skin::SkinColours& c = *colours_;
  bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  if (message == WM_CTLCOLORSTATIC && control != nullptr) {
    // A read-only edit box asks as a static does; it keeps the colours of a box.
    wchar_t name[16] = {};
    ::GetClassNameW(control, name, static_cast<int>(std::size(name)));
    field = ::lstrcmpiW(name, L"Edit") == 0;
  }
  if (field) {
    ::SetTextColor(dc, Ref(c.text));
    ::SetBkColor(dc, Ref(c.base));
    return base_;
  }
  ::SetTextColor(dc, Ref(message == WM_CTLCOLORBTN ? c.buttonText : c.windowText));
  ::SetBkColor(dc, Ref(c.window));
  return window_;
}

}  // namespace vendral::win32
