#pragma once

#include <string>
#include <string_view>

namespace vendral::text {

// A name beside `path` in the same folder, unique to this process and call, for a file that is
// written whole and then renamed over `path`.
std::string SiblingTempPath(const std::string& path);

// Replaces the file at `path` with `bytes` in one step: writes a file beside it, flushes it to the
// disk and renames it over `path`. Returns an empty text on success, else why it failed (UTF-8);
// on failure the old file is untouched and no temporary file is left behind.
std::string ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Renames a finished file written at `tempPath` over `path` after flushing it to the disk; removes
// `tempPath` when that fails. Returns an empty text or why it failed (UTF-8).
std::string CommitTempFile(const std::string& tempPath, const std::string& path);

}  // namespace vendral::text
