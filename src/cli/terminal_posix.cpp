/*
 * POSIX arguments pass through unchanged except the program name, the console needs no setup, and
 * descriptor 2 is tested as a terminal.
 */
#include <unistd.h>

#include "cli/terminal.h"

namespace vendral::cli {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareConsole() {}

bool ErrorIsTerminal() {
  return ::isatty(2) == 1;
}

}  // namespace vendral::cli
