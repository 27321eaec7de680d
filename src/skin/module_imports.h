#pragma once

#include "skin/map_error.h"
#include "skin/module_loader.h"

namespace vendral::skin {

// Loads each imported library through the module's resolver, records it in `libraries`, and
// writes every imported function's address into the image's address lists.
MapError ResolveImports(MappedModule& module);

}  // namespace vendral::skin
