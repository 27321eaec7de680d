#include <iostream>

#include "cli/cli_commands.h"

int main(int argc, char** argv) {
  return vendral::cli::RunCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
