#pragma once

// The ModuleMemory of the system the program runs on.
#ifdef _WIN32
#include "skin/windows_module_memory.h"
#else
#include "skin/posix_module_memory.h"
#endif

namespace vendral::skin {

#ifdef _WIN32
using PlatformModuleMemory = WindowsModuleMemory;
#else
using PlatformModuleMemory = PosixModuleMemory;
#endif

}  // namespace vendral::skin
