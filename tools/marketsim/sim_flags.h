#pragma once

#include <optional>
#include <string>
#include <vector>

#include "marketsim/marketsim.h"

namespace vendral::marketsim {

struct FlagsResult {
  std::optional<SimOptions> options;  // set when the flags were valid and neither --help nor --version was given
  bool help = false;
  bool version = false;  // --version was given
  std::string error;     // why the flags were refused
};

// Reads the command line (without the program name); "--flag value" and "--flag=value" both work.
FlagsResult ParseSimFlags(const std::vector<std::string>& args);

// The flag summary printed by --help and after a flag error.
std::string SimUsage();

}  // namespace vendral::marketsim
