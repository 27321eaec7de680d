#pragma once

#include <string>
#include <string_view>

namespace vendral::text {

// A path of the core (UTF-8 bytes) as the wide-character file calls of Windows take it, with
// forward slashes turned into backslashes (the \\?\ form of long paths would not accept them).
std::wstring WidePath(std::string_view utf8);

// The error of the last failed system call as the errno value the core's file errors carry: full
// disks, refused folders and missing files keep their meaning, anything else is EIO.
int ErrnoFromLastError();

}  // namespace vendral::text
