/*
 * Sets up the console, then returns the CLI's exit code for the program's UTF-8 arguments.
 */
#include <iostream>

#include "cli/cli_commands.h"
#include "cli/terminal.h"

int main(int argc, char** argv) {
  vendral::cli::PrepareConsole();
  return vendral::cli::RunCli(vendral::cli::ProgramArguments(argc, argv), std::cout, std::cerr);
}
