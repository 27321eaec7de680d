#pragma once

#include <string>
#include <vector>

#include "run/run_control.h"
#include "run/run_settings.h"

namespace vendral::run {

// The clean-up passes over the package rows before they are written: promotion tables removed row
// by row (normal end only, when the page asks for it) and hyperlinks removed or pointed at the
// user's link. The rows still carry their QuotePlaceholders, so only doubled quotes are seen.
void CleanPackageRows(std::vector<std::string>& packageRows, bool normalEnd, const GenerationSettings& page,
                      const LogMessage& log);

}  // namespace vendral::run
