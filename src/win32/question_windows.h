#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "desktop/desktop_view.h"
#include "win32/small_window.h"

namespace vendral::win32 {

// The program's own boxes and questions, modal over `owner`, in the words the program gives and the
// button texts of the Linux window. Each opens at once and answers its callback when it closes, from
// the message loop. Escape and the close box give the answer named for each.

// A message with "确定"; Escape closes it as well. `closed` may be empty.
void ShowMessageWindow(HWND owner, const WindowLook& look, const std::string& caption, const std::string& text,
                       std::function<void()> closed);

// "是", "否", "取消" (IDYES, IDNO, IDCANCEL); "取消" is the default, and Escape.
void AskYesNoCancelWindow(HWND owner, const WindowLook& look, const std::string& caption, const std::string& text,
                          std::function<void(desktop::Answer)> answered);

// Two buttons of the question's captions (IDOK accepts, IDCANCEL rejects); the rejecting one is the
// default, and Escape.
void AskTwoWayWindow(HWND owner, const WindowLook& look, const desktop::TwoWayQuestion& question,
                     std::function<void(bool accepted)> answered);

// "退出程序？", 273 x 163 (taller with the run note): "确 定" (IDOK, the default) ends the program,
// "取 消" (IDCANCEL) and Escape do not.
void AskExitWindow(HWND owner, const WindowLook& look, const desktop::ExitQuestion& question,
                   std::function<void(bool confirmed)> answered);

// "待列出宝贝数量太多！", 361 x 169: the boxes "从" and "至" and "确定" (IDOK, the default); a range the
// program refuses shows its error in the window, which stays open. Escape and the close box call
// the question's `closed`. Returns the window, for ClosePageRangeWindow.
HWND OpenPageRangeWindow(HWND owner, const WindowLook& look, desktop::PageRangeQuestion question);

// Closes a page-range window without calling its `closed`.
void ClosePageRangeWindow(HWND window);

}  // namespace vendral::win32
