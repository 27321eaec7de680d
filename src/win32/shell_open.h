#pragma once

#include <windows.h>

#include <string>

namespace vendral::win32 {

// What the program hands to the system's "open": a web address (http or https, any letter case) to
// the browser, a folder to the file browser, and the help pages installed beside the program
// (help\*.html). Nothing else: the configured help addresses and the list's rows come from files
// anyone can edit, and "open" on a program, a script or a shortcut would run it.
enum class OpenKind { Refused, WebAddress, Folder, HelpPage };
// `programFolder` is the folder of vendral.exe.
OpenKind KindToOpen(const std::wstring& addressOrPath, const std::wstring& programFolder);

// Opens it as KindToOpen allows; false when it was refused or the system could not open it.
bool OpenWithShell(HWND owner, const std::string& addressOrPath);

// The folder vendral.exe lies in, with its trailing backslash.
std::wstring ProgramFolder();

}  // namespace vendral::win32
