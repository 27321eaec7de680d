#include "cli/cli_shell.h"

#include <set>

#include "text/gbk_codec.h"

namespace vendral::cli {

void CliShell::AppendLog(const std::string& line) {
  std::lock_guard lock(mutex_);
  std::string utf8 = text::GbkToUtf8(line);
  if (utf8.ends_with("\r\n")) utf8.erase(utf8.size() - 2, 1);  // a terminal wants LF alone
  out_ << utf8 << std::flush;
}

void CliShell::RunProgressChanged(const run::RunProgress& progress) {
  std::lock_guard lock(mutex_);
  progress_ = progress;
}

void CliShell::RowSucceeded(collect::RowKey row) {
  std::lock_guard lock(mutex_);
  list_.Mark(row);
}

void CliShell::RunEnded(const run::RunOutcome& outcome) {
  std::lock_guard lock(mutex_);
  list_.DeleteRows(std::set<collect::RowKey>(outcome.writtenRows.begin(), outcome.writtenRows.end()));
  list_.ClearMarks();
}

}  // namespace vendral::cli
