/*
 * Appends log lines to the file named for the clock's current date. It reopens only when the date
 * has changed or the last open or write failed.
 */
#include "app/daily_log_file.h"
#include "text/utf8_path.h"

#include <filesystem>
#include <system_error>

namespace vendral::app {

DailyLogFile::DailyLogFile(std::string folder, const text::LocalClock& clock)
    : folder_(std::move(folder)), clock_(clock) {}

std::string DailyLogFile::FileFor(const text::LocalDateTime& now) const {
  return folder_ + "/" + text::DashedDate(now.year, now.month, now.day) + ".log";
}

bool DailyLogFile::Append(std::string_view utf8Line) {
  const std::string path = FileFor(clock_.Now());
  // The path is recomputed for every line, so the first line after midnight closes the previous
  // day's file and opens the new one.
  if (path != openPath_ || !file_.is_open()) {
    file_.close();
    // Clears the failure flags left by an earlier failed write, so that the reopened stream can be
    // written.
    file_.clear();
    std::error_code ignored;
    std::filesystem::create_directories(text::PathFromUtf8(folder_), ignored);
    file_.open(text::PathFromUtf8(path), std::ios::binary | std::ios::app);
    openPath_ = file_.is_open() ? path : std::string();
    if (!file_.is_open()) return false;
  }
  file_.write(utf8Line.data(), static_cast<std::streamsize>(utf8Line.size()));
  file_.put('\n');
  file_.flush();
  if (file_.good()) return true;
  // A full disk or a removed folder: the next line tries afresh.
  file_.close();
  openPath_.clear();
  return false;
}

}  // namespace vendral::app
