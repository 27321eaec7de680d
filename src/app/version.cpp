#include "app/version.h"

namespace vendral::app {

std::string_view VersionText() { return "3.51"; }

}  // namespace vendral::app
