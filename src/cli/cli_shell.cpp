#include "cli/cli_shell.h"

#include "text/gbk_codec.h"

namespace vendral::cli {

void CliShell::AppendLog(const std::string& line) {
  std::lock_guard lock(mutex_);
  std::string utf8 = text::GbkToUtf8(line);
  if (utf8.ends_with("\r\n")) utf8.erase(utf8.size() - 2, 1);  // a terminal wants LF alone
  out_ << utf8 << std::flush;
}

void CliShell::ShowMessage(const std::string& text, const std::string& caption) {
  std::lock_guard lock(mutex_);
  err_ << text::GbkToUtf8(caption) << ": " << text::GbkToUtf8(text) << "\n";
}

app::Answer CliShell::AskYesNoCancel(const std::string&, const std::string&) { return app::Answer::No; }

void CliShell::SelectListRow(int rowIndex) {
  std::lock_guard lock(mutex_);
  list_.Select(rowIndex);
}

void CliShell::DeleteSelectedListRows() {
  std::lock_guard lock(mutex_);
  list_.DeleteSelectedRows();
}

void CliShell::OpenCompletionWindow(const app::CompletionData& data) {
  std::lock_guard lock(mutex_);
  completed_ = true;
  completion_ = data;
}

bool CliShell::Completed() const {
  std::lock_guard lock(mutex_);
  return completed_;
}

app::CompletionData CliShell::Completion() const {
  std::lock_guard lock(mutex_);
  return completion_;
}

}  // namespace vendral::cli
