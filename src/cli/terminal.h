#pragma once

#include <string>
#include <vector>

namespace vendral::cli {

// The program's arguments as UTF-8 (on Windows read from the wide command line, so names outside
// the system's ANSI code page arrive whole).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Makes the console show the UTF-8 log as written (Windows switches its output code page).
void PrepareConsole();

// True when standard error is a terminal, where the progress bar goes.
bool ErrorIsTerminal();

}  // namespace vendral::cli
