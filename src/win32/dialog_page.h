#pragma once

#include <windows.h>
// commctrl.h after windows.h, which it needs.
#include <commctrl.h>

#include <string>

#include "win32/dialog_layout.h"
#include "win32/dialog_template.h"
#include "win32/window_look.h"

namespace vendral::win32 {

// A page of a window: a child dialog made from its template (DS_CONTROL, so that the window's dialog
// manager walks into it with Tab and finds its access keys), laid out by its template's anchors, in
// the window's font and colours. A page is one template and one small class that binds its
// controls: the class gives the template (Template) and handles its controls' commands and
// notifications; everything else is here.
class DialogPage {
 public:
  virtual ~DialogPage();
  DialogPage(const DialogPage&) = delete;
  DialogPage& operator=(const DialogPage&) = delete;

  // Makes the page (hidden) in `parent`, in `look`'s font; `units` are that font's dialog units.
  void Create(HWND parent, const WindowLook& look, const DialogUnits& units);
  HWND Handle() const { return page_; }
  // The control of template id `id`.
  HWND Item(int id) const { return ::GetDlgItem(page_, id); }
  // Places the page over `area` of its parent; its controls follow.
  void Place(const RECT& area);
  void Show(bool shown);
  // The window's font changed with its DPI: every control takes the font and its place again.
  virtual void ChangeLook(const WindowLook& look, const DialogUnits& units);

  // The button Enter presses while the focus is on `focus` (a control of this page); 0: none.
  virtual int DefaultButton(HWND focus) const {
    static_cast<void>(focus);
    return 0;
  }
  // A command of one of the page's controls (or the same id handed on by the window).
  virtual void Command(int id, int notification, HWND control) = 0;

 protected:
  DialogPage() = default;
  virtual DialogForm Template() const = 0;
  // After the controls exist: what the template cannot say (list columns, ranges, hints).
  virtual void Bind() {}
  virtual LRESULT Notify(const NMHDR& header) {
    static_cast<void>(header);
    return 0;
  }
  // Any other message; `handled` false lets the page's default handling go on.
  virtual INT_PTR Message(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    static_cast<void>(message), static_cast<void>(wParam), static_cast<void>(lParam);
    handled = false;
    return 0;
  }
  // The controls have their places for a client area of `client` (pages within the page follow).
  virtual void Arranged(SIZE client) { static_cast<void>(client); }
  // The width in dialog units that `text` takes in the page's font, for a label that fits its text.
  int TextWidth(const std::string& text) const;
  // A page taller than its place scrolls (the settings); others shrink their stretching controls.
  void SetScrolls(bool scrolls) { scrolls_ = scrolls; }
  // Scrolls so that `control` is in view (a scrolling page, when the focus reaches it).
  void ScrollIntoView(HWND control);
  const WindowLook& Look() const { return look_; }
  const DialogLayout& Layout() const { return layout_; }

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Arrange();
  void ScrollTo(int position);
  int ScrollRange() const;

  HWND page_ = nullptr;
  WindowLook look_;
  DialogLayout layout_;
  bool scrolls_ = false;
  int scrolled_ = 0;  // pixels scrolled down
};

}  // namespace vendral::win32
