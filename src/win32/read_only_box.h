#pragma once

#include <windows.h>

#include <string>

namespace vendral::win32 {

// Line breaks as an edit control breaks lines: every LF or CR alone becomes CR LF (a Windows edit
// box shows a bare LF as nothing and runs the lines together).
std::wstring WithCrLf(const std::wstring& text);

// A read-only multi-line box (the operation log, the help text, the side panel) made a good citizen
// of its page: a multi-line box asks the dialog manager for every key, keeps Tab to itself and
// answers Escape by closing its parent, so this one says it does not want Tab, Escape or Enter. Tab
// then moves on, Escape and Enter mean what they mean elsewhere in the window, and the arrows, Page
// Up and Down and Ctrl+C stay the box's. Tabbing into it leaves the seller's selection as it was.
void MakeReadOnlyBox(HWND box);

// The box's text with CR LF line breaks.
void SetBoxText(HWND box, const std::string& utf8);

}  // namespace vendral::win32
