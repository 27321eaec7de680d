#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "text/local_time.h"

namespace vendral::app {

// The operation log kept on disk: every line the window shows goes to one file per day in `folder`
// ("2014-03-09.log", UTF-8, one line each), so the whole log stays readable after the window has let
// its oldest lines go. Used from one thread.
class DailyLogFile {
 public:
  DailyLogFile(std::string folder, const text::LocalClock& clock);

  // Appends `utf8Line` and a line end to today's file, making the folder when it is missing, and
  // flushes it. False when the line could not be written.
  bool Append(std::string_view utf8Line);

  const std::string& Folder() const { return folder_; }
  // The file of the day `now` falls on.
  std::string FileFor(const text::LocalDateTime& now) const;

 private:
  std::string folder_;
  const text::LocalClock& clock_;
  std::string openPath_;  // the file `file_` has open; another day opens another
  std::ofstream file_;
};

}  // namespace vendral::app
