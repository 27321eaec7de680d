#include "cli/list_file_io.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include "app/program_sources.h"

namespace vendral::cli {

std::string LoadListRows(const std::string& path, bool missingIsEmpty, std::vector<collect::ItemRow>& rows) {
  std::error_code code;
  if (!std::filesystem::exists(path, code)) {
    if (missingIsEmpty && !code) return {};
    return "no list file at " + path;
  }
  std::string content;
  if (!app::ReadWholeFile(path, content)) return "cannot read list file " + path;
  std::istringstream in(content);
  rows = collect::ReadListFile(in);
  return {};
}

}  // namespace vendral::cli
