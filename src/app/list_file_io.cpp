/*
 * Reads list files whole before parsing, so a failed read leaves the caller's rows alone, and
 * saves them through a temporary file renamed over the target, removing it on any failure.
 */
#include "app/list_file_io.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/program_sources.h"

namespace vendral::app {

namespace fs = std::filesystem;

bool LoadListFile(const std::string& path, std::vector<collect::ItemRow>& rows) {
  std::string content;
  if (!ReadWholeFile(path, content)) return false;
  std::istringstream in(content);
  rows = collect::ReadListFile(in);
  return true;
}

std::string SaveListFile(const std::string& path, const std::vector<collect::ItemRow>& rows) {
  const fs::path target(path);
  // The process id keeps saves from different processes apart: list.txt saved by process 4321 is
  // written first as list.txt.tmp4321.
  const fs::path temporary = target.string() + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot create " + temporary.string();
    collect::WriteListFile(out, rows);
    // Flushed before the check, so a failed write of buffered bytes is caught here instead of
    // being lost when the stream closes.
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return "cannot write " + temporary.string();
    }
  }
  std::error_code error;
  fs::rename(temporary, target, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return "cannot replace " + target.string() + ": " + error.message();
  }
  return {};
}

}  // namespace vendral::app
