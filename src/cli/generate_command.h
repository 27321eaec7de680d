#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vendral::cli {

// Exit status of a run stopped because the disk or a folder refused a write (full, over quota,
// read-only, no permission): free space or fix the folder, then run again with --resume.
inline constexpr int kGenerateStorageFailure = 5;
// Exit status of a run refused because another live run (another vendral-cli, or a window) is
// writing the same package.
inline constexpr int kGeneratePackageInUse = 6;

// vendral-cli generate: reads the list file, runs the five workers against the configured
// endpoints and writes the package. Returns 0 only when the package file was written; 1 when it
// was not, 2 for a usage error or an interrupted run's journal met without --resume or --restart,
// 3 without credentials, kGenerateStorageFailure and kGeneratePackageInUse as above.
int RunGenerate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progressBar);

}  // namespace vendral::cli
