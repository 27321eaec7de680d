#pragma once

#include <windows.h>

#include <string>

namespace vendral::win32 {

// Gives `control` the name a screen reader reads for it, in place of its window text (the login
// button, whose caption is "3"), and a description. The control answers a reader's WM_GETOBJECT with
// the system's own accessible object for it, of which only the name and description are ours; role,
// state and everything else stay the system's.
void SetAccessibleName(HWND control, const std::string& name, const std::string& description);

}  // namespace vendral::win32
