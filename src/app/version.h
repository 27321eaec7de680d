#pragma once

#include <string_view>

namespace vendral::app {

// The product's version in the window title ("3.51"): the release's major and minor numbers.
std::string_view VersionText();

// The full release version ("3.51.0") that --version prints and the package carries.
std::string_view ReleaseVersionText();

}  // namespace vendral::app
