#pragma once

#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/shell.h"
#include "collect/item_list.h"
#include "text/gbk_codec.h"

namespace vendral::testing {

// A Shell that records what the core asked of the front end (log and message texts kept as UTF-8)
// and applies a run's marks and end to an ItemList, as the window would on its UI thread.
class RecordingShell : public app::Shell {
 public:
  explicit RecordingShell(collect::ItemList& list) : list_(list) {}

  void AppendLog(const std::string& line) override {
    std::lock_guard lock(mutex_);
    logs.push_back(text::GbkToUtf8(line));
  }
  void ShowMessage(const std::string& messageText, const std::string& caption) override {
    std::lock_guard lock(mutex_);
    messages.push_back(text::GbkToUtf8(caption) + ": " + text::GbkToUtf8(messageText));
  }
  app::Answer AskYesNoCancel(const std::string&, const std::string&) override {
    std::lock_guard lock(mutex_);
    ++questions;
    if (answers.empty()) return app::Answer::Cancel;
    const app::Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void RunPhaseChanged(app::RunPhase next) override {
    std::lock_guard lock(mutex_);
    phases.push_back(next);
  }
  void RunProgressChanged(const app::RunProgress& next) override {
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
  void RunEnded(const app::RunOutcome& outcome) override {
    std::lock_guard lock(mutex_);
    list_.DeleteRows(std::set<collect::RowKey>(outcome.writtenRows.begin(), outcome.writtenRows.end()));
    list_.ClearMarks();
    outcomes.push_back(outcome);
    if (outcome.completion) completions.push_back(*outcome.completion);
  }

  app::RunPhase Phase() const {
    std::lock_guard lock(mutex_);
    return phases.empty() ? app::RunPhase::Idle : phases.back();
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
  std::vector<std::string> messages;
  std::deque<app::Answer> answers;
  int questions = 0;
  std::vector<app::RunPhase> phases;
  app::RunProgress progress;
  std::string pathBox;  // empty: the box shows its hint
  std::vector<app::RunOutcome> outcomes;
  std::vector<app::CompletionData> completions;

 private:
  collect::ItemList& list_;
  mutable std::mutex mutex_;
};

}  // namespace vendral::testing
