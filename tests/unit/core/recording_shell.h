#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "app/shell.h"
#include "collect/item_list.h"
#include "text/gbk_codec.h"

namespace vendral::testing {

// A Shell that records what the core asked of the front end (texts kept as UTF-8) and applies
// list changes to an ItemList, as the window would on its UI thread.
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
  void PumpEvents() override {}
  void SetRunButtons(const app::RunButtonState& state) override {
    std::lock_guard lock(mutex_);
    buttons = state;
  }
  void SetPackagePathText(const std::string& textIn) override {
    std::lock_guard lock(mutex_);
    pathBox = text::GbkToUtf8(textIn);
  }
  void SelectListRow(int rowIndex) override {
    std::lock_guard lock(mutex_);
    list_.Select(rowIndex);
  }
  void DeleteSelectedListRows() override {
    std::lock_guard lock(mutex_);
    list_.DeleteSelectedRows();
  }
  void OpenCompletionWindow(const app::CompletionData& data) override {
    std::lock_guard lock(mutex_);
    completions.push_back(data);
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
  app::RunButtonState buttons;
  std::string pathBox;
  std::vector<app::CompletionData> completions;

 private:
  collect::ItemList& list_;
  mutable std::mutex mutex_;
};

}  // namespace vendral::testing
