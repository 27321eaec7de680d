#pragma once

#include <string>
#include <string_view>

// The Windows build's conversions between the core's UTF-8 and the system's UTF-16 (implemented in
// wide_text_windows.cpp only; nothing on Linux includes this header).
namespace vendral::text {

// UTF-8 to UTF-16; invalid sequences become U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);

// UTF-16 to UTF-8.
std::string Utf8FromWide(std::wstring_view wide);

// A path of the core (UTF-8 bytes) as the wide-character file calls take it, with forward slashes
// turned into backslashes (the \\?\ form of long paths would not accept them).
std::wstring WidePath(std::string_view utf8);

// The error of the last failed system call as the errno value the core's file errors carry: full
// disks, refused folders and missing files keep their meaning, anything else is EIO.
int ErrnoFromLastError();

}  // namespace vendral::text
