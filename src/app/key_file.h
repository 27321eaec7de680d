#pragma once

#include <string>
#include <string_view>

namespace vendral::app {

// How the keys file is kept from other people: on Linux a file of mode 0600 in a folder of mode 0700
// (key_file_posix.cpp); on Windows the file's text sealed for the user by the system's data
// protection, DPAPI (key_file_windows.cpp), which only that user on that machine can open.
#ifdef _WIN32
inline constexpr bool kKeyFileSealedForUser = true;
#else
inline constexpr bool kKeyFileSealedForUser = false;
#endif

// What reading the keys file found.
struct KeyFileText {
  enum class Status {
    Read,            // `text` holds the file's text
    Missing,         // there is no file
    Unreadable,      // it exists but cannot be read (`error` says why)
    NotForThisUser,  // a sealed file another user or another machine sealed
  };
  Status status = Status::Missing;
  std::string text;
  std::string error;              // Unreadable, NotForThisUser: the system's words (UTF-8)
  bool readableByOthers = false;  // Linux: the group or other users may read it
  bool sealed = false;            // Windows: it was sealed for the user (not a plain text file)
};

// Reads the keys file at `path` (file-name bytes): a sealed file is opened for the user, a plain
// text file (one a seller put there by hand) is read as it is.
KeyFileText ReadKeyFile(const std::string& path);

// Replaces the keys file at `path` with `text` in one step, kept from other people as above; the
// folder is made when missing. Returns an empty text, or why it failed (UTF-8); the old file is then
// untouched.
std::string WriteKeyFile(const std::string& path, std::string_view text);

}  // namespace vendral::app
