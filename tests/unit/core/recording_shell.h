#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "collect/item_list.h"
#include "run/run_shell.h"
#include "text/gbk_codec.h"

namespace vendral::testing {

// A RunShell that records what a run reported (log lines kept as UTF-8) and applies the run's marks
// and end to an ItemList, as the window would on its UI thread.
class RecordingShell : public run::RunShell {
 public:
  explicit RecordingShell(collect::ItemList& list) : list_(list) {}

  void AppendLog(const std::string& line) override {
    std::lock_guard lock(mutex_);
    logs.push_back(text::GbkToUtf8(line));
  }
  void RunPhaseChanged(run::RunPhase next) override {
    std::lock_guard lock(mutex_);
    phases.push_back(next);
  }
  void RunProgressChanged(const run::RunProgress& next) override {
    std::lock_guard lock(mutex_);
    progress = next;
  }
  void RowSucceeded(collect::RowKey row) override {
    std::lock_guard lock(mutex_);
    list_.Mark(row);
  }
  void PackagePathChanged(const std::string& path) override {
    std::lock_guard lock(mutex_);
    pathBox = path;
  }
  void RunEnded(const run::RunOutcome& outcome) override {
    std::lock_guard lock(mutex_);
    list_.DeleteRows(std::set<collect::RowKey>(outcome.writtenRows.begin(), outcome.writtenRows.end()));
    list_.ClearMarks();
    outcomes.push_back(outcome);
    if (outcome.completion) completions.push_back(*outcome.completion);
  }

  // What the front end does with StartResult::rowsWithoutId, while workers may report.
  void DeleteRows(const std::vector<collect::RowKey>& keys) {
    std::lock_guard lock(mutex_);
    list_.DeleteRows(std::set<collect::RowKey>(keys.begin(), keys.end()));
  }

  size_t OutcomeCount() const {
    std::lock_guard lock(mutex_);
    return outcomes.size();
  }

  run::RunPhase Phase() const {
    std::lock_guard lock(mutex_);
    return phases.empty() ? run::RunPhase::Idle : phases.back();
  }
  // Copies under the lock, for assertions while workers may still log.
  std::vector<std::string> Logs() const {
    std::lock_guard lock(mutex_);
    return logs;
  }
  size_t CountLogsContaining(const std::string& piece) const {
    std::lock_guard lock(mutex_);
    size_t count = 0;
    for (const auto& line : logs) count += line.find(piece) != std::string::npos ? 1 : 0;
    return count;
  }

  std::vector<std::string> logs;
  std::vector<run::RunPhase> phases;
  run::RunProgress progress;
  std::string pathBox;  // empty: the box shows its hint
  std::vector<run::RunOutcome> outcomes;
  std::vector<run::CompletionData> completions;

 private:
  collect::ItemList& list_;
  mutable std::mutex mutex_;
};

}  // namespace vendral::testing
