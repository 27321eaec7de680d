#pragma once

#include <mutex>
#include <optional>
#include <ostream>

#include "app/shell.h"
#include "collect/item_list.h"

namespace vendral::cli {

// The Shell of vendral-cli: log lines to `out` as UTF-8, messages to `err`, questions answered
// "No" (nothing asks one headless), the run's end applied to the CLI's item list. Calls from the
// workers are handled at once under one lock, which keeps each thread's order.
class CliShell final : public app::Shell {
 public:
  CliShell(std::ostream& out, std::ostream& err, collect::ItemList& list) : out_(out), err_(err), list_(list) {}

  void AppendLog(const std::string& line) override;
  void RunPhaseChanged(app::RunPhase) override {}
  void RunProgressChanged(const app::RunProgress& progress) override;
  void RowSucceeded(collect::RowKey row) override;
  void PackagePathChanged(const std::string&) override {}
  void RunEnded(const app::RunOutcome& outcome) override;
  void ShowMessage(const std::string& text, const std::string& caption) override;
  app::Answer AskYesNoCancel(const std::string& text, const std::string& caption) override;

  // Runs `action` while no other thread changes the list.
  template <typename Action>
  void WithList(Action action) {
    std::lock_guard lock(mutex_);
    action(list_);
  }
  // Suspends log output while the progress bar is drawn.
  std::mutex& OutputMutex() { return mutex_; }
  // The last progress reported; read under OutputMutex().
  const app::RunProgress& ProgressLocked() const { return progress_; }
  std::optional<app::CompletionData> Completion() const;

 private:
  std::ostream& out_;
  std::ostream& err_;
  collect::ItemList& list_;
  mutable std::mutex mutex_;  // guards the streams, list_, progress_ and completion_
  app::RunProgress progress_;
  std::optional<app::CompletionData> completion_;
};

}  // namespace vendral::cli
