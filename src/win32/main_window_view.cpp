// The main window as the desktop layer's view: what the session shows goes to the page that shows
// it; its questions and boxes are the program's small windows, its file choices the system's.
#include "win32/main_window.h"

#include <commdlg.h>

#include <cstring>

#include "win32/completion_window.h"
#include "win32/question_windows.h"
#include "win32/shell_open.h"
#include "win32/webview_runtime.h"
#include "win32/wide_text.h"

namespace vendral::win32 {
namespace {

// Builds the filter the common file dialogs read: a display name, a NUL, a pattern, a NUL, and one
// more NUL that ends the list as an empty name; std::wstring keeps the NULs embedded in its text.
std::wstring FilterOf(const std::string& kind, const std::string& suffix) {
  // "宝贝列表文件(*.txt)\0*.txt\0\0"
  std::wstring filter = Wide(kind) + L"(*." + Wide(suffix) + L")";
  // push_back is used because appending a literal containing "\0" with += would stop copying at
  // the NUL.
  filter.push_back(L'\0');
  filter += L"*." + Wide(suffix);
  filter.push_back(L'\0');
  // This second NUL after the pattern is the empty entry that ends the list; without it the dialog
  // reads past the string.
  filter.push_back(L'\0');
  return filter;
}

}  // namespace

void MainWindow::Post(std::function<void()> call) {
  // Queued even on the UI thread: the program calls in while it holds its own state.
  queue_.Post(std::move(call));
}

// The int argument is ignored; only the text reaches the banner control.
void MainWindow::ShowBanner(int, const std::string& text) {
  ::SetWindowTextW(::GetDlgItem(window_, kBanner), Wide(text).c_str());
}

// The list, address, package and count views are forwarded unchanged to the collect page, which
// holds those controls.
void MainWindow::ShowAddressLabel(const std::string& text) {
  collect_.ShowAddressLabel(text);
}

void MainWindow::ShowAddressText(const std::string& text) {
  collect_.ShowAddressText(text);
}

void MainWindow::ShowTab(desktop::Tab tab) {
  ShowTabPage(static_cast<int>(tab));
}

// Header buttons kHeaderFirst to kHeaderFirst+5 stand for numbers 1 to 6; a number outside that
// range, such as 0, unchecks all six.
void MainWindow::SelectHeaderAction(int number) {
  // The chosen action is checked; the exit has no such state.
  for (int i = 0; i < 6; ++i)
    ::SendMessageW(::GetDlgItem(window_, kHeaderFirst + i), BM_SETCHECK, i + 1 == number ? BST_CHECKED : BST_UNCHECKED,
                   0);
}

void MainWindow::ShowControls(const desktop::ControlStates& states) {
  collect_.ShowControls(states);
}

void MainWindow::ShowPackagePath(const std::string& text) {
  collect_.ShowPackagePath(text);
}

void MainWindow::ShowListReset(int rowCount) {
  collect_.ShowListReset(rowCount);
}

void MainWindow::ShowRowsAppended(int first, int count) {
  collect_.ShowRowsAppended(first, count);
}

void MainWindow::ShowRowSelected(int index) {
  collect_.ShowRowSelected(index);
}

void MainWindow::ShowCount(int rows) {
  collect_.ShowCount(rows);
}

void MainWindow::ShowCompletionButton() {
  collect_.ShowCompletionButton();
}

// Lines logged while log_ is empty are dropped, not kept for later.
void MainWindow::AppendLogLine(const std::string& line) {
  if (log_) log_->Append(line);
}

void MainWindow::ShowMessage(const std::string& caption, const std::string& text, std::function<void()> done) {
  // Boxes open from the event loop, never inside the program's call.
  queue_.Post(
      [this, caption, text, done = std::move(done)] { ShowMessageWindow(window_, Look(), caption, text, done); });
}

// Each question is posted like the message box, so its callback runs later from the event loop,
// never during this call.
void MainWindow::AskYesNoCancel(const std::string& caption, const std::string& text,
                                std::function<void(desktop::Answer)> answered) {
  queue_.Post([this, caption, text, answered = std::move(answered)] {
    AskYesNoCancelWindow(window_, Look(), caption, text, answered);
  });
}

void MainWindow::AskTwoWay(const desktop::TwoWayQuestion& question, std::function<void(bool accepted)> answered) {
  queue_.Post(
      [this, question, answered = std::move(answered)] { AskTwoWayWindow(window_, Look(), question, answered); });
}

void MainWindow::AskExit(const desktop::ExitQuestion& question, std::function<void(bool confirmed)> answered) {
  queue_.Post([this, question, answered = std::move(answered)] { AskExitWindow(window_, Look(), question, answered); });
}

// Unlike the other questions this opens at once; only one page-range window is kept, and its
// handle is remembered so ClosePageRange can close it.
void MainWindow::AskPageRange(desktop::PageRangeQuestion question) {
  ClosePageRange();
  rangeWindow_ = OpenPageRangeWindow(window_, Look(), std::move(question));
}

void MainWindow::ClosePageRange() {
  // IsWindow guards against a handle left over from a window that already closed itself on confirm
  // or cancel.
  if (rangeWindow_ != nullptr && ::IsWindow(rangeWindow_)) ClosePageRangeWindow(rangeWindow_);
  rangeWindow_ = nullptr;
}

void MainWindow::ChooseFileToOpen(const std::string& filter, const std::string& suffix,
                                  std::function<void(const std::string& path)> chosen) {
  // chosen gets an empty path when the seller cancels or the dialog fails.
  queue_.Post([this, filter, suffix, chosen = std::move(chosen)] {
    const std::wstring filterText = FilterOf(filter, suffix);
    // The zero-filled buffer makes the dialog start with an empty name; nMaxFile gives it the
    // buffer's whole size.
    std::wstring name(MAX_PATH * 4, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    dialog.lpstrFilter = filterText.c_str();
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER;
    if (!::GetOpenFileNameW(&dialog)) return chosen("");
    // Cuts the buffer at its first NUL so the trailing zeros are not converted into the path.
    name.resize(::lstrlenW(name.c_str()));
    chosen(Utf8(name));
  });
}

void MainWindow::ChooseFileToSave(const std::string& filter, const std::string& suffix,
                                  std::function<void(const std::string& path)> chosen) {
  queue_.Post([this, filter, suffix, chosen = std::move(chosen)] {
    const std::wstring filterText = FilterOf(filter, suffix);
    const std::wstring extension = Wide(suffix);
    std::wstring name(MAX_PATH * 4, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    dialog.lpstrFilter = filterText.c_str();
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    // The suffix, given without a dot, is appended by the dialog when the typed name has no
    // extension.
    dialog.lpstrDefExt = extension.c_str();
    // Unlike the open dialog the file need not exist; replacing an existing one asks first.
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER;
    if (!::GetSaveFileNameW(&dialog)) return chosen("");
    name.resize(::lstrlenW(name.c_str()));
    chosen(Utf8(name));
  });
}

bool MainWindow::OpenWithSystem(const std::string& addressOrPath) {
  return OpenWithShell(window_, addressOrPath);
}

void MainWindow::CopyToClipboard(const std::string& text) {
  const std::wstring wide = Wide(text);
  if (!::OpenClipboard(window_)) return;
  ::EmptyClipboard();
  // Counts the terminating NUL: "ab" needs 3 wide characters, 6 bytes.
  const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  // Clipboard data must be moveable global memory; if allocation fails the clipboard is left
  // emptied.
  if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    std::memcpy(::GlobalLock(memory), wide.c_str(), bytes);
    ::GlobalUnlock(memory);
    // Once SetClipboardData succeeds the system owns the memory; it is freed here only on failure.
    if (!::SetClipboardData(CF_UNICODETEXT, memory)) ::GlobalFree(memory);
  }
  ::CloseClipboard();
}

void MainWindow::ShowSettings(const desktop::SettingsFields& fields) {
  config_.CollectSettings().Show(fields);
}

// Close differs from Hide only in setting closingForGood_; no case destroys the window here.
void MainWindow::CloseMainWindow(desktop::CloseAction action) {
  switch (action) {
    case desktop::CloseAction::Close:
      closingForGood_ = true;
      ::ShowWindow(window_, SW_HIDE);
      return;
    case desktop::CloseAction::Hide:
      ::ShowWindow(window_, SW_HIDE);
      return;
    case desktop::CloseAction::Minimise:
      ::ShowWindow(window_, SW_MINIMIZE);
      return;
  }
}

// The taskbar and tray helpers may be absent; then nothing is shown.
void MainWindow::ShowRunBar(const desktop::RunBar& bar) {
  if (taskbar_) taskbar_->Show(bar);
}

void MainWindow::ShowTrayNotice(const desktop::TrayNotice& notice) {
  if (tray_) tray_->ShowNotice(notice.title, notice.text);
}

// The completion window gets a poster into the same UI queue, a folder opener that falls back to a
// message naming the folder when the shell refuses, the two help openers and the data folder.
void MainWindow::ShowCompletion(const desktop::Completion& completion) {
  OpenCompletionWindow(
      window_, Look(), completion,
      CompletionLinks{[this](std::function<void()> call) { queue_.Post(std::move(call)); },
                      [this](const std::string& folder) {
                        if (!OpenWithSystem(folder))
                          ShowMessage("提示", "系统无法打开这个文件夹，请手动打开：\n" + folder, {});
                      },
                      [this] { OpenHelp(deps_.pages.uploadHelpPage, "upload.html"); },
                      [this] { OpenHelp(deps_.pages.failureHelpPage, "failure.html"); }, deps_.dataFolder});
}

void MainWindow::OpenHelp(const std::string& configured, const char* bundledFile) {
  // A configured page opens in the browser when it is a web address; anything else it names (a
  // program, a script, another scheme) is not opened, and the bundled page shows instead.
  if (!configured.empty() && OpenWithSystem(configured)) return;
  // Reached when nothing is configured or the system would not open it: the bundled file loads
  // into the help page, the Help tab is selected, and the window is shown again.
  help_.ShowPage(bundledFile);
  ShowTabPage(static_cast<int>(desktop::Tab::Help));
  ShowAgain();
}

void MainWindow::OpenLogin() {
  // The login window needs the system's embedded browser (WebView2); without it the program says
  // what to install, and listings go on as without a login.
  const WebViewRuntime runtime = FindWebViewRuntime();
  // Only a message is shown here, its text chosen from what FindWebViewRuntime found.
  ShowMessage("提示", WebViewMissingText(runtime), {});
}

}  // namespace vendral::win32
