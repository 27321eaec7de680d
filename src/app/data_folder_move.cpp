#include "app/data_folder_move.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "collect/list_sheet.h"
#include "text/utf8_path.h"

namespace vendral::app {
namespace {

namespace fs = std::filesystem;

// A category cache file: the category id's digits and ".txt" (options.ini stays a setting).
bool IsCacheFile(const fs::path& file) {
  const std::string stem = text::Utf8FromPath(file.stem());
  return file.extension() == ".txt" && !stem.empty() &&
         std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class Mover {
 public:
  Mover(fs::path from, fs::path to, FolderMove& result) : from_(std::move(from)), to_(std::move(to)), result_(result) {}

  // Moves the file or folder `name` (relative); a name taken at the target stays.
  void Move(const fs::path& name) {
    const fs::path source = from_ / name;
    const fs::path target = to_ / name;
    std::error_code code;
    if (!fs::exists(source, code)) return;  // gone meanwhile (another start moved it)
    const std::string shown = text::Utf8FromPath(name);
    if (fs::exists(target, code)) {
      result_.left.push_back(shown + ": already in " + text::Utf8FromPath(to_));
      return;
    }
    fs::create_directories(target.parent_path(), code);
    fs::rename(source, target, code);
    // Another volume: copied, then the old one removed.
    if (code && !fs::exists(target)) {
      std::error_code copyCode;
      fs::copy(source, target, fs::copy_options::recursive, copyCode);
      if (!copyCode) {
        fs::remove_all(source, copyCode);
        code = {};
      } else {
        fs::remove_all(target, copyCode);
      }
    }
    if (code) {
      result_.left.push_back(shown + ": " + code.message());
      return;
    }
    result_.moved.push_back(shown);
  }

  // Moves every file of the folder `name` one by one, so files already at the target stay apart.
  void MoveEach(const fs::path& name) {
    std::error_code code;
    std::vector<fs::path> files;
    for (fs::directory_iterator entry(from_ / name, code), end; !code && entry != end; entry.increment(code))
      files.push_back(entry->path().filename());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) Move(name / file);
    // The old folder goes once it is empty.
    fs::remove(from_ / name, code);
  }

 private:
  fs::path from_;
  fs::path to_;
  FolderMove& result_;
};

}  // namespace

FolderMove MoveMachineFiles(const std::string& settingsFolder, const std::string& localFolder) {
  FolderMove result;
  const fs::path from = text::PathFromUtf8(settingsFolder);
  const fs::path to = text::PathFromUtf8(localFolder);
  std::error_code code;
  if (settingsFolder == localFolder || !fs::is_directory(from, code) || fs::equivalent(from, to, code)) return result;
  Mover mover(from, to, result);
  mover.MoveEach("logs");
  mover.MoveEach("runs");
  mover.Move("browser");
  mover.Move(collect::kSheetFileName);
  std::error_code ignored;
  std::vector<fs::path> caches;
  for (fs::directory_iterator entry(from / "options", ignored), end; !ignored && entry != end; entry.increment(ignored))
    if (IsCacheFile(entry->path().filename())) caches.push_back(fs::path("options") / entry->path().filename());
  std::sort(caches.begin(), caches.end());
  for (const fs::path& cache : caches) mover.Move(cache);
  return result;
}

}  // namespace vendral::app
