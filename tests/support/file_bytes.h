#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vendral::testing {

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace vendral::testing
