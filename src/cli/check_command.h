#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vendral::cli {

// vendral-cli check [--data-dir DIR] PACKAGE.csv: reads a package of any layout with its picture
// folder, checks it (the banned terms: the program's list amended by DIR/banned_words.txt) and prints
// one line per finding, then the summary. Returns 0 without errors (warnings are printed), 1 with
// errors, 2 when the file cannot be read or is no package.
int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vendral::cli
