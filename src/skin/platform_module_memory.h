#pragma once

// The ModuleMemory of the system the program runs on.
#ifdef _WIN32
#include "skin/module_memory_windows.h"
#else
#include "skin/module_memory_posix.h"
#endif

namespace vendral::skin {

#ifdef _WIN32
using PlatformModuleMemory = WindowsModuleMemory;
#else
using PlatformModuleMemory = PosixModuleMemory;
#endif

}  // namespace vendral::skin
