#pragma once

#include <mutex>
#include <ostream>

#include "app/shell.h"
#include "collect/item_list.h"

namespace vendral::cli {

// The Shell of vendral-cli: log lines to `out` as UTF-8, messages to `err`, questions answered
// "No" (nothing asks one headless), list changes applied to the CLI's item list.
class CliShell final : public app::Shell {
 public:
  CliShell(std::ostream& out, std::ostream& err, collect::ItemList& list) : out_(out), err_(err), list_(list) {}

  void AppendLog(const std::string& line) override;
  void ShowMessage(const std::string& text, const std::string& caption) override;
  app::Answer AskYesNoCancel(const std::string& text, const std::string& caption) override;
  void PumpEvents() override {}
  void SetRunButtons(const app::RunButtonState&) override {}
  void SetPackagePathText(const std::string&) override {}
  void SelectListRow(int rowIndex) override;
  void DeleteSelectedListRows() override;
  void OpenCompletionWindow(const app::CompletionData& data) override;

  // Runs `action` while no other thread changes the list.
  template <typename Action>
  void WithList(Action action) {
    std::lock_guard lock(mutex_);
    action(list_);
  }
  // Suspends log output while the progress bar is drawn.
  std::mutex& OutputMutex() { return mutex_; }
  bool Completed() const;
  app::CompletionData Completion() const;

 private:
  std::ostream& out_;
  std::ostream& err_;
  collect::ItemList& list_;
  mutable std::mutex mutex_;  // guards the streams, list_ and completion_
  bool completed_ = false;
  app::CompletionData completion_;
};

}  // namespace vendral::cli
