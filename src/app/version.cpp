#include "app/version.h"

namespace vendral::app {

// Both come from the CMake project version (see src/app/CMakeLists.txt), the one place it is set.
std::string_view VersionText() {
  return VENDRAL_VERSION_MAJOR_MINOR;
}

std::string_view ReleaseVersionText() {
  return VENDRAL_VERSION;
}

}  // namespace vendral::app
