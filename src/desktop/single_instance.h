#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/file_lock.h"

namespace vendral::desktop {

// One running copy of the window per data folder. The first start holds the folder's instance lock
// (the system lets it go however the process ends) and listens at the folder's address; a later
// start that finds the lock held hands its request to the first copy and ends.

// Takes the instance lock of the data folder whose machine files are in `localFolder` without
// waiting: held, this copy is the first; `holder` set, another copy runs. A lock file that cannot be
// made (an unwritable folder) gives neither, and the start goes on alone.
text::LockAttempt ClaimInstance(const std::string& localFolder);

// Where a window listens for later starts: the socket file in `localFolder` when its path fits a
// local socket's name (about 100 bytes), else a name made from the folder in `runtimeFolder` (a
// folder only the user may enter, $XDG_RUNTIME_DIR).
std::string InstanceSocketPath(const std::string& localFolder, const std::string& runtimeFolder);

// What a later start asks of the first copy.
struct HandOver {
  std::string listFile;  // --list of the later start (an absolute path); empty: only come forward
};
// The request as it goes over the socket: one line.
std::string HandOverMessage(const HandOver& handOver);
// Reads one request; none for anything else (another program's bytes are not acted on).
std::optional<HandOver> ReadHandOver(std::string_view message);
// The first copy's answer once it has taken the request.
inline constexpr std::string_view kHandOverTaken = "VENDRAL TAKEN\n";
// The longest request a copy reads; a longer one is refused unread.
inline constexpr size_t kHandOverMaxBytes = 8192;

// What a later start says when the running copy did not take its request.
std::string RunningCopySilentText(const std::string& dataFolder);

}  // namespace vendral::desktop
