#pragma once

#include <string>

namespace vendral::desktop {

// How the notification-area icon was clicked.
enum class TrayClick { Single, Double, Middle, Context };

// The icon's tip for the window's title `titleUtf8`: at most 127 bytes in GBK (the tip's limit),
// cut before a character that would not fit whole. A character GBK lacks counts as one byte ("?").
std::string TrayTipFor(const std::string& titleUtf8);

// Whether a click on the icon brings the window back (shown normal, in front): a double click only.
bool TrayClickShowsWindow(TrayClick click);

// The icon's menu "系统菜单" and its one entry, which asks the exit question.
inline constexpr const char* kTrayMenuTitle = "系统菜单";
inline constexpr const char* kTrayExitEntry = "退出程序";

}  // namespace vendral::desktop
