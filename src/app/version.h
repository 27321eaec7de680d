#pragma once

#include <string_view>

namespace vendral::app {

// The product's version text as shown in the window title and by the CLI.
std::string_view VersionText();

}  // namespace vendral::app
