#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vendral::text {

// What ends a folder's name in a path: '/' on Linux (where '\\' is a letter of a name), either slash
// on Windows.
#ifdef _WIN32
inline constexpr std::string_view kPathSeparators = "/\\";
#else
inline constexpr std::string_view kPathSeparators = "/";
#endif

// Paths are UTF-8 bytes in the core. std::filesystem reads a char string in the system's narrow
// encoding, which on Windows is not UTF-8, so paths cross into and out of it through these (on
// Linux both are plain copies).
inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// The path as UTF-8 bytes with '/' between its parts, which every system's file calls take and
// which a file:// address in a description needs.
inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace vendral::text
