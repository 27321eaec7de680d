#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vendral::cli {

// vendral-cli generate: reads the list file, runs the five workers against the configured
// endpoints and writes the package. Returns 0 only when the package file was written.
int RunGenerate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progressBar);

}  // namespace vendral::cli
