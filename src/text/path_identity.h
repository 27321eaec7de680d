#pragma once

#include <string>

namespace vendral::text {

// The absolute path `path` (file-name bytes, '/' between parts) as the file system knows it: its
// longest leading part that exists is resolved by the system (symbolic links and ".." through
// them; on Windows also short 8.3 names and the letter case stored on the disk), the parts that do
// not exist yet follow as given with "." and ".." taken out lexically. The path itself when nothing
// of it can be resolved.
std::string ResolveExistingPart(const std::string& path);

// A key equal for every spelling of one file, given a resolved path: on Windows, whose file systems
// ignore letter case, the path in upper case; elsewhere the path itself.
std::string PathIdentityKey(const std::string& resolvedPath);

}  // namespace vendral::text
