#pragma once

#include <mutex>
#include <optional>
#include <ostream>

#include "collect/item_list.h"
#include "run/run_shell.h"

namespace vendral::cli {

// What vendral-cli does with a run's reports: log lines to `out` as UTF-8, the run's end applied
// to the CLI's item list. Calls from the workers are handled at once under one lock, which keeps
// each thread's order.
class CliShell final : public run::RunShell {
 public:
  CliShell(std::ostream& out, collect::ItemList& list) : out_(out), list_(list) {}

  void AppendLog(const std::string& line) override;
  void RunPhaseChanged(run::RunPhase) override {}
  void RunProgressChanged(const run::RunProgress& progress) override;
  void RowSucceeded(collect::RowKey row) override;
  void PackagePathChanged(const std::string&) override {}
  void RunEnded(const run::RunOutcome& outcome) override;

  // Runs `action` while no other thread changes the list.
  template <typename Action>
  void WithList(Action action) {
    std::lock_guard lock(mutex_);
    action(list_);
  }
  // Suspends log output while the progress bar is drawn.
  std::mutex& OutputMutex() { return mutex_; }
  // The last progress reported; read under OutputMutex().
  const run::RunProgress& ProgressLocked() const { return progress_; }

 private:
  std::ostream& out_;
  collect::ItemList& list_;
  mutable std::mutex mutex_;  // guards out_, list_ and progress_
  run::RunProgress progress_;
};

}  // namespace vendral::cli
