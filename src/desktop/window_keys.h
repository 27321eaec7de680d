#pragma once

#include <string>
#include <string_view>

namespace vendral::desktop {

// The keyboard of the program's windows, whichever toolkit shows them.
//
// Access keys: the letter (or digit) Alt reaches a button or menu entry with. Chinese captions
// carry it after the text in brackets, as Windows programs write it: "添加到列表(&A)"; a caption
// that is itself a letter or digit is its own key ("3" becomes "&3"). Within one window page no two
// captions share a key.
char AccessKeyOf(std::string_view caption);
// The caption with its access key marked for the toolkit; unchanged when it has none.
std::string WithAccessKey(std::string_view caption);
// The caption with `key` as its access key (a row of pages numbered by the window).
std::string WithAccessKey(std::string_view caption, char key);
// The caption without an access key's mark: "添加到列表(&A)" and "&3" give "添加到列表" and "3".
std::string WithoutAccessKey(std::string_view caption);

// Ctrl+1 to Ctrl+6 choose the header actions 1 to 6 (the same as "功能菜单"'s entries); F10 opens
// "功能菜单". The text shown beside a menu entry for action `number`; empty for any other number.
std::string ActionShortcutText(int number);
inline constexpr int kActionShortcutCount = 6;

}  // namespace vendral::desktop
