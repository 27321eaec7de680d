#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vendral::cli {

// vendral-cli sheet: writes a list file's rows as the spreadsheet view's workbook. Returns 0 when
// the workbook was written, 1 when writing failed, 2 for usage errors or an unreadable list.
int RunSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vendral::cli
