/*
 * Holds the machinery every page shares: building its in-memory template, creating it as a child
 * dialog, routing dialog messages to the derived class, laying out its controls and scrolling it.
 * Create must come first: it sets the units, builds the template with a font matching the
 * window's, attaches the layout and then calls Bind. After that, WM_SIZE, Place and ChangeLook all
 * lead to Arrange, which sets the scroll bar when the page scrolls, applies the layout and then
 * calls Arranged. Procedure finds the object through DWLP_USER, which is set on WM_INITDIALOG and
 * cleared on WM_NCDESTROY.
 */
#include "win32/dialog_page.h"

#include <algorithm>
#include <cstdlib>

#include "win32/wide_text.h"

namespace vendral::win32 {

DialogPage::~DialogPage() {
  // page_ is cleared on WM_NCDESTROY, so a page whose window has already gone is not destroyed a
  // second time.
  if (page_ != nullptr && ::IsWindow(page_)) ::DestroyWindow(page_);
}

void DialogPage::Create(HWND parent, const WindowLook& look, const DialogUnits& units) {
  look_ = look;
  layout_.SetUnits(units);  // a template may measure its texts in them
  DialogForm form = Template();
  form.style |= WS_CHILD | DS_CONTROL | WS_CLIPSIBLINGS | (scrolls_ ? WS_VSCROLL : 0);
  form.exStyle |= WS_EX_CONTROLPARENT;
  // The font's face and size, so that the dialog manager places the controls as the layout will.
  LOGFONTW named{};
  ::GetObjectW(look.font, sizeof named, &named);
  // The font's pixel height at the window's DPI is turned back into points. For example, -16 at 96
  // DPI gives 16 * 72 / 96 = 12 points, with 1 as the least. A weight of 0 counts as normal.
  TemplateFont font{named.lfFaceName,
                    std::max(1, ::MulDiv(std::abs(static_cast<int>(named.lfHeight)), 72, static_cast<int>(look.dpi))),
                    named.lfWeight == 0 ? FW_NORMAL : static_cast<int>(named.lfWeight), named.lfItalic != 0,
                    named.lfCharSet};
  const std::vector<DWORD> words = BuildDialogTemplate(form, font);
  // `this` is the init parameter that Procedure stores on WM_INITDIALOG, so page_ is already set
  // there before this call returns.
  page_ = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(words.data()),
                                       parent, &DialogPage::Procedure, reinterpret_cast<LPARAM>(this));
  if (page_ == nullptr) return;
  KeepDialogFromRescaling(page_);
  layout_.Attach(page_, form);
  // One font for the whole window, the window's: the template's served the dialog manager only.
  ::SendMessageW(page_, WM_SETFONT, reinterpret_cast<WPARAM>(look.font), FALSE);
  layout_.SetFont(look.font);
  Bind();
}

int DialogPage::TextWidth(const std::string& text) const {
  const std::wstring wide = Wide(text);
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, look_.font);
  SIZE size{};
  ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  const int unit = std::max(1, layout_.Units().width);
  // Pixels are turned into dialog units, rounded up, with 2 units added. For example, 70 pixels
  // with a unit width of 7 gives (280 + 6) / 7 = 40, so 42.
  return (static_cast<int>(size.cx) * 4 + unit - 1) / unit + 2;
}

void DialogPage::Place(const RECT& area) {
  ::SetWindowPos(page_, nullptr, area.left, area.top, std::max(0, static_cast<int>(area.right - area.left)),
                 std::max(0, static_cast<int>(area.bottom - area.top)), SWP_NOZORDER | SWP_NOACTIVATE);
  Arrange();  // also when the size stayed (new units)
}

void DialogPage::Show(bool shown) {
  ::ShowWindow(page_, shown ? SW_SHOW : SW_HIDE);
}

void DialogPage::ChangeLook(const WindowLook& look, const DialogUnits& units) {
  look_ = look;
  ::SendMessageW(page_, WM_SETFONT, reinterpret_cast<WPARAM>(look.font), FALSE);
  layout_.SetFont(look.font);
  // The same part stays in view: the scrolled distance grows with the units.
  const DialogUnits before = layout_.Units();
  // Example: 100 pixels scrolled at a unit height of 16, with a new height of 20, gives 100 * 20 /
  // 16 = 125. A height of 0 before means there were no units yet, so the page goes back to the
  // top.
  scrolled_ = before.height == 0 ? 0 : ::MulDiv(scrolled_, units.height, before.height);
  layout_.SetUnits(units);
  Arrange();
}

void DialogPage::Arrange() {
  RECT client{};
  ::GetClientRect(page_, &client);
  if (scrolls_) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    // The range runs from 0 to the template height minus 1 and the page equals the client height,
    // so the thumb shows the visible share, and SIF_DISABLENOSCROLL greys the bar out when
    // everything fits.
    info.nMax = layout_.TemplateSize().cy - 1;
    info.nPage = static_cast<UINT>(std::max(0L, client.bottom));
    ::SetScrollInfo(page_, SB_VERT, &info, TRUE);
    ::GetClientRect(page_, &client);  // the scroll bar may have taken its width
    // The position is clamped again after the range changes, because a taller client leaves less
    // to scroll. For example, a template 500 pixels high in a client 400 pixels high allows at
    // most 100.
    scrolled_ = std::clamp(scrolled_, 0, ScrollRange());
    ::SetScrollPos(page_, SB_VERT, scrolled_, TRUE);
    // A scrolling page's controls keep their template height; only their width follows the page.
    layout_.Apply({client.right, layout_.TemplateSize().cy}, scrolled_);
  } else {
    layout_.Apply({client.right, client.bottom});
  }
  Arranged({client.right, client.bottom});
  ::InvalidateRect(page_, nullptr, TRUE);
}

int DialogPage::ScrollRange() const {
  RECT client{};
  ::GetClientRect(page_, &client);
  return std::max(0, static_cast<int>(layout_.TemplateSize().cy - client.bottom));
}

void DialogPage::ScrollTo(int position) {
  position = std::clamp(position, 0, ScrollRange());
  // An unchanged position skips Arrange, so repeated wheel or arrow messages at either end cause
  // no re-layout or repaint.
  if (position == scrolled_) return;
  scrolled_ = position;
  Arrange();
}

void DialogPage::ScrollIntoView(HWND control) {
  if (!scrolls_ || control == nullptr) return;
  RECT place{};
  RECT client{};
  ::GetWindowRect(control, &place);
  ::MapWindowPoints(nullptr, page_, reinterpret_cast<POINT*>(&place), 2);
  ::GetClientRect(page_, &client);
  const int margin = PixelsDown(4, layout_.Units());
  // A control above the view scrolls up until its top is a margin below the top edge; a control
  // below scrolls down until its bottom is a margin above the client's bottom.
  if (place.top < 0) ScrollTo(scrolled_ + place.top - margin);
  if (place.bottom > client.bottom) ScrollTo(scrolled_ + place.bottom - client.bottom + margin);
}

INT_PTR CALLBACK DialogPage::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<DialogPage*>(lParam);
    self->page_ = window;
    ::SetWindowLongPtrW(window, DWLP_USER, lParam);
    return FALSE;  // the window gives the focus
  }
  auto* self = reinterpret_cast<DialogPage*>(::GetWindowLongPtrW(window, DWLP_USER));
  // Messages that arrive before WM_INITDIALOG, such as the WM_SETFONT that DS_SETFONT causes
  // during creation, find no object yet and get the default handling.
  if (self == nullptr) return FALSE;
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, DWLP_USER, 0);
    self->page_ = nullptr;
    return FALSE;
  }
  return self->Handle(message, wParam, lParam);
}

INT_PTR DialogPage::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // The derived class sees each message first; Message's default sets handled to false, so the
  // switch below runs.
  bool handled = true;
  const INT_PTR answer = Message(message, wParam, lParam, handled);
  if (handled) return answer;
  switch (message) {
    case WM_COMMAND: {
      const int notification = HIWORD(wParam);
      HWND control = reinterpret_cast<HWND>(lParam);
      // A control reached with Tab below or above the part in view is scrolled into it.
      if (notification == EN_SETFOCUS || notification == CBN_SETFOCUS || notification == BN_SETFOCUS)
        ScrollIntoView(control);
      Command(LOWORD(wParam), notification, control);
      return TRUE;
    }
    case WM_NOTIFY:
      ::SetWindowLongPtrW(page_, DWLP_MSGRESULT, Notify(*reinterpret_cast<const NMHDR*>(lParam)));
      return TRUE;
    case WM_SIZE:
      Arrange();
      return TRUE;
    case WM_VSCROLL: {
      if (!scrolls_) return FALSE;
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_ALL;
      ::GetScrollInfo(page_, SB_VERT, &info);
      const int line = PixelsDown(12, layout_.Units());
      int position = scrolled_;
      switch (LOWORD(wParam)) {
        case SB_LINEUP:
          position -= line;
          break;
        case SB_LINEDOWN:
          position += line;
          break;
        case SB_PAGEUP:
          position -= static_cast<int>(info.nPage);
          break;
        case SB_PAGEDOWN:
          position += static_cast<int>(info.nPage);
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          // nTrackPos is read with GetScrollInfo because the position carried in wParam holds only
          // 16 bits.
          position = info.nTrackPos;
          break;
        case SB_TOP:
          position = 0;
          break;
        case SB_BOTTOM:
          position = ScrollRange();
          break;
        default:
          break;
      }
      ScrollTo(position);
      return TRUE;
    }
    case WM_MOUSEWHEEL:
      if (!scrolls_) return FALSE;
      // One wheel notch (WHEEL_DELTA) moves 24 dialog units' worth of pixels; turning the wheel
      // away from the user gives a positive delta, so the page scrolls up.
      ScrollTo(scrolled_ - GET_WHEEL_DELTA_WPARAM(wParam) * PixelsDown(24, layout_.Units()) / WHEEL_DELTA);
      return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX: {
      // The colour callback returns the brush to paint with; without a callback, null lets the
      // system colour the control.
      HWND control = message == WM_CTLCOLORDLG ? page_ : reinterpret_cast<HWND>(lParam);
      return reinterpret_cast<INT_PTR>(look_.colour ? look_.colour(message, reinterpret_cast<HDC>(wParam), control)
                                                    : nullptr);
    }
    default:
      return FALSE;
  }
}

}  // namespace vendral::win32
