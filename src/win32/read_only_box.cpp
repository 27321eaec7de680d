/*
 * Subclasses a multi-line edit box so that it gives the dialog keys back to its window, and sets
 * its text from UTF-8 with CR LF line breaks.
 */
#include "win32/read_only_box.h"

// commctrl.h after windows.h, which it needs.
#include <commctrl.h>

#include "win32/wide_text.h"

namespace vendral::win32 {
namespace {

LRESULT CALLBACK BoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  switch (message) {
    case WM_GETDLGCODE: {
      const auto code = static_cast<UINT>(::DefSubclassProc(box, message, wParam, lParam));
      // Masking these flags out of the edit box's own answer hands Tab, Escape and Enter to the
      // dialog manager; without DLGC_HASSETSEL, focus does not select all the text.
      return code & ~static_cast<UINT>(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE | DLGC_HASSETSEL);
    }
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(box, &BoxProcedure, 1);
      break;
    default:
      break;
  }
  return ::DefSubclassProc(box, message, wParam, lParam);
}

}  // namespace

std::wstring WithCrLf(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\r') {
      out += L"\r\n";
      // A CR that is already followed by LF stays one break, so "a\r\nb" is kept as it is.
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    } else if (c == L'\n') {
      out += L"\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

void MakeReadOnlyBox(HWND box) {
  ::SetWindowSubclass(box, &BoxProcedure, 1, 0);
}

void SetBoxText(HWND box, const std::string& utf8) {
  ::SetWindowTextW(box, WithCrLf(Wide(utf8)).c_str());
}

}  // namespace vendral::win32
