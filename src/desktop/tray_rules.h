#pragma once

#include <string>

namespace vendral::desktop {

// How the notification-area icon was clicked; Keyboard: chosen with Enter or Space from the keyboard.
enum class TrayClick { Single, Double, Middle, Context, Keyboard };

// The icon's tip for the window's title `titleUtf8`: at most 127 bytes in GBK (the tip's limit),
// cut before a character that would not fit whole. A character GBK lacks counts as one byte ("?").
std::string TrayTipFor(const std::string& titleUtf8);

// Whether a click on the icon brings the window back (shown normal, in front): a double click, or
// the icon chosen from the keyboard.
bool TrayClickShowsWindow(TrayClick click);

// The icon's menu "系统菜单": "显示主窗口" (its default entry, what a double click does) above
// "退出程序", which asks the exit question.
inline constexpr const char* kTrayMenuTitle = "系统菜单";
inline constexpr const char* kTrayShowEntry = "显示主窗口";
inline constexpr const char* kTrayExitEntry = "退出程序";

// The one notice the icon shows, the first time the close box hides the window in a run of the
// program: where the program went and how to leave it.
inline constexpr const char* kTrayNoticeTitle = "Vendral 仍在运行";
inline constexpr const char* kTrayNoticeText =
    "程序没有退出，窗口已收到通知区域（屏幕右下角）的图标里。双击图标可以重新打开窗口；要退出程序，请右键单击图标，"
    "选择“退出程序”。";

}  // namespace vendral::desktop
