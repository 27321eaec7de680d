#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/daily_log_file.h"
#include "desktop/desktop_view.h"
#include "text/local_time.h"

namespace vendral::desktop {

// The operation log: every line goes to the window, which shows the last kLogShownLines, and to the
// day's file in the log folder. When a line cannot be kept, the window says so once, until a line
// is kept again.
class OperationLog {
 public:
  // `folder` (file-name bytes) holds the daily files; empty: the log is kept nowhere but in the window.
  OperationLog(DesktopView& view, const text::LocalClock& clock, std::string folder);

  // The three introduction paragraphs the log starts with.
  static const std::string& IntroductionText();

  // A message of the program (GBK): LogTime goes before it.
  void AppendMessage(std::string_view messageGbk);
  // A complete line of the core (GBK: LogTime, message, CR LF).
  void AppendCoreLine(std::string_view lineGbk);

  // The folder of the daily files; empty when there are none.
  std::string Folder() const;

 private:
  void Append(const std::string& lineUtf8);

  DesktopView& view_;
  const text::LocalClock& clock_;
  std::unique_ptr<app::DailyLogFile> file_;
  bool keepingFailed_ = false;  // the failure line is shown once, not for every line after
};

}  // namespace vendral::desktop
