// The program's load configuration, which the system's loader reads before any of the program's
// code runs: the DLLs vendral.exe imports are looked for in System32 only (DependentLoadFlags,
// honoured since Windows 10 1607), never first in the program's folder. A per-user install lies in
// %LOCALAPPDATA%, which anything running as the seller can write, and several of the imports
// (uxtheme, winhttp, comctl32's and oleacc's neighbours) are not among the system's known DLLs that
// always come from System32. The linker finds the table by its name.
#include <windows.h>

extern "C" {
extern const IMAGE_LOAD_CONFIG_DIRECTORY64 _load_config_used;
__attribute__((used)) const IMAGE_LOAD_CONFIG_DIRECTORY64 _load_config_used = {
    sizeof(IMAGE_LOAD_CONFIG_DIRECTORY64),  // Size
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    // Reserved1 of the older headers is DependentLoadFlags.
    LOAD_LIBRARY_SEARCH_SYSTEM32,
    0,
    0,
    0,
    0,
};
}
