/*
 * Creates small dialog windows from an in-memory template and sends each command to a single
 * `commanded` callback, with font, dpi and colours from a WindowLook. Make allocates the object
 * and creates the dialog with it as the init parameter; for a modal window it disables the owner
 * and counts modal windows in a property on the owner. ReleaseOwner takes one count back off and
 * re-enables the owner when none remain. Add records each control's design rectangle so that
 * ChangeDpi can rescale it. The object deletes itself on WM_NCDESTROY, or once the handler running
 * at that moment returns.
 */
#include "win32/small_window.h"

#include <cstring>

#include "skin/text_contrast.h"
#include "win32/wide_text.h"

namespace vendral::win32 {
namespace {

// Marks a window as one of these, for IsSmallWindow and Of.
constexpr wchar_t kSmallWindowProperty[] = L"VendralSmallWindow";
// How many modal small windows hold the owner disabled.
constexpr wchar_t kModalCountProperty[] = L"VendralModalCount";
// There is no WS_VISIBLE, so the window stays hidden until Show places it.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

}  // namespace

SmallWindow::SmallWindow(HWND owner, WindowLook look, bool modal, Commanded commanded)
    : owner_(owner), look_(std::move(look)), modal_(modal), commanded_(std::move(commanded)) {}

SmallWindow* SmallWindow::Make(HWND owner, const WindowLook& look, const std::string& caption, int width, int height,
                               bool modal, Commanded commanded) {
  // An empty dialog template: style, extended style, no controls, no menu, the standard class, no
  // title (the caption is set below in UTF-16).
  alignas(4) WORD words[12] = {};
  const DWORD style = kStyle;
  // Only the first DWORD, the style, is filled in. The zeros that follow give extended style 0, no
  // controls, position and size 0, and empty menu, class and title entries: 12 words in all.
  std::memcpy(&words[0], &style, sizeof style);
  auto* self = new SmallWindow(owner, look, modal, std::move(commanded));
  HWND window = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(words),
                                             owner, &SmallWindow::Procedure, reinterpret_cast<LPARAM>(self));
  // No window holds the object yet, so it is deleted here.
  if (window == nullptr) {
    delete self;
    return nullptr;
  }
  KeepDialogFromRescaling(window);
  ::SetWindowTextW(window, Wide(caption).c_str());
  // The template's size was 0, so this sets the real one.
  self->Resize(width, height);
  // Counting means that two nested modal windows on one owner keep it disabled until both have
  // gone.
  if (modal && owner != nullptr) {
    const auto count = reinterpret_cast<INT_PTR>(::GetPropW(owner, kModalCountProperty));
    ::SetPropW(owner, kModalCountProperty, reinterpret_cast<HANDLE>(count + 1));
    ::EnableWindow(owner, FALSE);
  }
  return self;
}

HWND SmallWindow::Add(const wchar_t* className, const std::string& text, DWORD style, int id, int x, int y, int w,
                      int h) {
  HWND control = ::CreateWindowExW(0, className, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, Scale(x), Scale(y),
                                   Scale(w), Scale(h), window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   ::GetModuleHandleW(nullptr), nullptr);
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(look_.font), TRUE);
  // The unscaled rectangle, kept for ChangeDpi.
  placed_.push_back({control, {x, y, x + w, y + h}});
  return control;
}

void SmallWindow::SetDefault(int id) {
  ::SendMessageW(window_, DM_SETDEFID, static_cast<WPARAM>(id), 0);
}

// Only one control is coloured; a later call replaces the earlier one.
void SmallWindow::SetTextColour(HWND control, COLORREF colour) {
  coloured_ = control;
  colouredText_ = colour;
}

void SmallWindow::Resize(int width, int height) {
  designSize_ = {width, height};
  // The client area in pixels, grown to the outer frame for the window's styles at look_.dpi: at
  // 144 dpi, 200 x 100 becomes 300 x 150 plus the frame.
  RECT frame{0, 0, Scale(width), Scale(height)};
  ::AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_EXSTYLE)), look_.dpi);
  ::SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SmallWindow::ChangeDpi(UINT dpi, const RECT* suggested) {
  // A zero dpi is treated as 96.
  look_.dpi = dpi == 0 ? 96 : dpi;
  font_ = std::make_unique<MessageFont>(look_.dpi);
  look_.font = font_->Handle();
  for (const Placed& item : placed_) {
    ::SendMessageW(item.control, WM_SETFONT, reinterpret_cast<WPARAM>(look_.font), TRUE);
    ::MoveWindow(item.control, Scale(item.design.left), Scale(item.design.top),
                 Scale(item.design.right - item.design.left), Scale(item.design.bottom - item.design.top), TRUE);
  }
  Resize(designSize_.cx, designSize_.cy);
  // Only the suggested position is used; Resize has already set the size.
  if (suggested != nullptr)
    ::SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SmallWindow::Show(HWND focus) {
  RECT own{};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(owner_ != nullptr ? owner_ : window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT area = monitor.rcWork;
  // The window is centred on the owner when the owner is visible and not minimised, otherwise on
  // the work area.
  if (owner_ != nullptr && ::IsWindowVisible(owner_) && !::IsIconic(owner_))
    ::GetWindowRect(owner_, &own);
  else
    own = area;
  RECT mine{};
  ::GetWindowRect(window_, &mine);
  const int width = mine.right - mine.left;
  const int height = mine.bottom - mine.top;
  int x = own.left + (own.right - own.left - width) / 2;
  int y = own.top + (own.bottom - own.top - height) / 2;
  // Wholly on the work area, title bar first.
  x = x + width > area.right ? area.right - width : x;
  y = y + height > area.bottom ? area.bottom - height : y;
  x = x < area.left ? area.left : x;
  y = y < area.top ? area.top : y;
  ::SetWindowPos(window_, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
  ::ShowWindow(window_, SW_SHOW);
  ::SetForegroundWindow(window_);
  if (focus != nullptr) ::SetFocus(focus);
}

void SmallWindow::ReleaseOwner() {
  // Close and WM_DESTROY both call this; the flag lets only the first call take off one count.
  if (!modal_ || ownerReleased_ || owner_ == nullptr) return;
  ownerReleased_ = true;
  const auto count = reinterpret_cast<INT_PTR>(::GetPropW(owner_, kModalCountProperty)) - 1;
  if (count > 0) {
    ::SetPropW(owner_, kModalCountProperty, reinterpret_cast<HANDLE>(count));
    return;
  }
  ::RemovePropW(owner_, kModalCountProperty);
  // Before the window goes, so that the owner is the one that becomes active again.
  ::EnableWindow(owner_, TRUE);
}

void SmallWindow::Close() {
  if (window_ == nullptr) return;
  ReleaseOwner();
  ::DestroyWindow(window_);
}

INT_PTR CALLBACK SmallWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<SmallWindow*>(lParam);
    self->window_ = window;
    ::SetWindowLongPtrW(window, DWLP_USER, lParam);
    ::SetPropW(window, kSmallWindowProperty, reinterpret_cast<HANDLE>(1));
    // FALSE leaves the focus alone, since Show sets it.
    return FALSE;
  }
  auto* self = reinterpret_cast<SmallWindow*>(::GetWindowLongPtrW(window, DWLP_USER));
  // Messages before WM_INITDIALOG find no object.
  if (self == nullptr) return FALSE;
  if (message == WM_NCDESTROY) {
    ::RemovePropW(window, kSmallWindowProperty);
    ::SetWindowLongPtrW(window, DWLP_USER, 0);
    self->window_ = nullptr;
    // A handler is still running; the deletion waits for it, below.
    if (self->busy_ == 0) delete self;
    return FALSE;
  }
  // busy_ counts nested handler calls, so that a callback that closes the window does not free the
  // object beneath itself.
  ++self->busy_;
  const INT_PTR result = self->Handle(message, wParam, lParam);
  // A command may have closed the window: the object goes once its handler has returned.
  if (--self->busy_ == 0 && self->window_ == nullptr) delete self;
  return result;
}

INT_PTR SmallWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (commanded_) commanded_(*this, LOWORD(wParam), HIWORD(wParam));
      // TRUE tells the dialog manager the command was handled; the window stays open until the
      // callback closes it.
      return TRUE;
    case WM_CLOSE:
      // The close box and Escape arrive as IDCANCEL; only the callback decides whether the window
      // closes.
      if (commanded_) commanded_(*this, IDCANCEL, 0);
      return TRUE;
    case WM_DESTROY:
      ReleaseOwner();
      return FALSE;
    case WM_DPICHANGED:
      ChangeDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      ::SetWindowLongPtrW(window_, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      HWND control = reinterpret_cast<HWND>(lParam);
      HBRUSH brush = look_.colour ? look_.colour(message, dc, control) : nullptr;
      // For the coloured control, a missing brush falls back to button face, so that the contrast
      // is measured against the background actually painted.
      if (control != nullptr && control == coloured_) {
        if (brush == nullptr) {
          ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
          brush = ::GetSysColorBrush(COLOR_BTNFACE);
        }
        // Its own colour, moved as far as it must be to stay readable on the background at any tint
        // (aiming above 4.5:1, as the tint's text colours do, since thin strokes paint lighter).
        const COLORREF background = ::GetBkColor(dc);
        const skin::Rgb shown =
            skin::ReadableOn({GetRValue(colouredText_), GetGValue(colouredText_), GetBValue(colouredText_)},
                             {{GetRValue(background), GetGValue(background), GetBValue(background)}}, 7.0);
        ::SetTextColor(dc, RGB(shown.red, shown.green, shown.blue));
      }
      // A null brush tells the dialog manager to use its default colours.
      return reinterpret_cast<INT_PTR>(brush);
    }
    default:
      return FALSE;
  }
}

bool IsSmallWindow(HWND window) {
  return window != nullptr && ::GetPropW(window, kSmallWindowProperty) != nullptr;
}

SmallWindow* SmallWindow::Of(HWND window) {
  if (!IsSmallWindow(window)) return nullptr;
  return reinterpret_cast<SmallWindow*>(::GetWindowLongPtrW(window, DWLP_USER));
}

}  // namespace vendral::win32
