#pragma once

#include <string>

namespace vendral::app {

// Answers of a Yes/No/Cancel question.
enum class Answer { Yes, No, Cancel };

// Enabled state of the run buttons and the list commands (the main window draws it).
struct RunButtonState {
  bool startEnabled = true;      // "生成数据包"
  bool pauseEnabled = false;     // "暂停" / "继续"
  bool stopEnabled = false;      // "停止"
  bool listCommandsEnabled = true;  // "添加到列表", "导入列表", "更改", the list, "删除", "清空"
  std::string pauseCaption;      // GBK "暂停" or "继续"
};

// Counts shown by the completion window.
struct CompletionData {
  int totalItems = 0;
  int successCount = 0;
  int failureCount = 0;
  std::string outputFolder;  // file-name bytes of the folder to open
};

// The only way the core reaches the front end. Texts are GBK. The GUI queues each call onto its UI
// thread, the CLI onto its main thread, tests record them. Every method may be called from any
// thread; calls from one thread arrive in the order they were made.
class Shell {
 public:
  virtual ~Shell() = default;

  // Appends one complete log line (LogTime, message, CR LF).
  virtual void AppendLog(const std::string& line) = 0;
  // Shows a message box and returns when it is closed (or at once where nobody can see it).
  virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
  // Asks a Yes/No/Cancel question with a caption.
  virtual Answer AskYesNoCancel(const std::string& text, const std::string& caption) = 0;
  // Processes pending front-end events while the caller waits (no-op off the UI thread).
  virtual void PumpEvents() = 0;
  // The run's button states changed.
  virtual void SetRunButtons(const RunButtonState& state) = 0;
  // The save-path box shows this text (GBK).
  virtual void SetPackagePathText(const std::string& text) = 0;
  // Adds a row of the item list (0-based, as at the start of the run) to its selection.
  virtual void SelectListRow(int rowIndex) = 0;
  // Deletes the selected rows of the item list and updates the count label.
  virtual void DeleteSelectedListRows() = 0;
  // Opens the completion window, not modal.
  virtual void OpenCompletionWindow(const CompletionData& data) = 0;
};

}  // namespace vendral::app
