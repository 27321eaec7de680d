#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vendral::cli {

// Exit statuses of vendral-cli add.
inline constexpr int kAddRowsAppended = 0;
inline constexpr int kAddNoRows = 1;
inline constexpr int kAddUsage = 2;
inline constexpr int kAddPageRangeNeeded = 4;

// vendral-cli add: appends the rows an address gives (single item, category or shop) to a list
// file, which is rewritten only when rows were appended. The operation log goes to `out` (UTF-8).
int RunAdd(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vendral::cli
