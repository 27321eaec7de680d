#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vendral::desktop {

// The answers of a Yes/No/Cancel question (是, 否, 取消).
enum class Answer { Yes, No, Cancel };

// The tabs of the main window, in their order.
enum class Tab { Collect = 0, Settings = 1, Help = 2 };

// The operation log shows this many of its last lines; the day's file keeps them all.
inline constexpr int kLogShownLines = 3000;

// What the close box does with the main window.
enum class CloseAction { Close, Hide, Minimise };

// Which of the collection page's controls take input, and the pause button's caption.
struct ControlStates {
  bool add = true;         // 添加到列表
  bool import = true;      // 导入列表
  bool choosePath = true;  // 更改
  bool list = true;        // the item list
  bool remove = true;      // 删除
  bool clear = true;       // 清空
  bool start = true;       // 生成数据包
  bool pause = false;      // 暂停 / 继续
  bool stop = false;       // 停止
  bool exportList = true;  // 导出列表
  std::string pauseCaption;
  bool busy = false;  // the header's logo turns while the workers run or finish
  bool operator==(const ControlStates&) const = default;
};

// One row of the item list as a window shows it: "名称", "价格", "宝贝地址", "ID".
struct ShownRow {
  std::string name;
  std::string price;
  std::string address;
  std::string id;
};

// What the controls of the "配置" tab show (texts UTF-8). A choice of none is -1.
struct SettingsFields {
  bool downloadPictures = false;       // 选择框6
  bool taobaoSpaceOnly = false;        // 选择框7
  bool taobaoSpaceOnlyEnabled = true;  // 选择框7 takes input
  int pictureFailure = -1;             // 组合框1: 保持不变, 删除图片, 重新下载 仍失败删除
  int linkHandling = -1;               // 单选框5 不处理, 单选框4 去除, 单选框3 替换
  std::string replacementLink;         // 编辑框4
  bool customSalesProperties = false;  // 选择框1
  bool removeSalesProperties = false;  // 选择框2
  bool removeAliases = false;          // 选择框3
  bool removePromotionTables = false;  // 选择框4
  std::string priceFactor;
  std::string priceAdd;
  int priceRound = -1;  // 保留到分, 取整到元, 尾数改为.90
  std::string titleReplace;
  std::string titlePrefix;
  std::string titleSuffix;
  std::string titleMaxBytes;
  std::string stockFixed;
  bool titleDropTerms = false;  // 标题去掉极限词
  int layout = 1;               // 单选框1 4.X, 单选框2 5.X, the native 5.X layout
  bool operator==(const SettingsFields&) const = default;
};

// What the "应用密钥" page of "配置" shows (texts UTF-8). Secrets never stand here: keys are shown
// masked, and the paste box holds only what the seller typed and has not added yet.
struct KeyPageFields {
  std::string status;               // how many usable pairs there are, and whether that is enough
  bool ready = false;               // enough pairs to generate
  std::vector<std::string> keys;    // the saved keys, masked, in order
  std::string address;              // the key address in use (shown without its query); empty: pairs
  std::string file;                 // where the keys are kept, and how
  std::string sourceNote;           // the keys in use came from elsewhere (--credentials): said here
  std::vector<std::string> checks;  // the pasted text's (or the imported file's) entries, one a line
  std::vector<bool> checksUsable;   // whether each of those is a usable pair
  bool canAdd = false;              // the pasted text holds a usable pair
  std::string pasteText;            // the paste box's text; a window sets it only when it differs
  std::string addressText;          // the address box's text, likewise
  bool asking = false;              // an address is being tried: the page's buttons wait
  std::string result;               // the last action's outcome
  bool resultIsError = false;
  bool operator==(const KeyPageFields&) const = default;
};

// How far a run has come, for a window that shows it outside its controls (the taskbar button on
// Windows): the items done of the total, and the run's state.
enum class RunBarState {
  None,       // no run: nothing shown
  Running,    // done of total
  Paused,     // held at done of total
  Finishing,  // the workers are through; the package is being written
  Failed,     // stopped by an error (a full disk, a file held by another program) at done of total
};
struct RunBar {
  RunBarState state = RunBarState::None;
  int done = 0;
  int total = 0;
  bool operator==(const RunBar&) const = default;
};

// The notice a tray icon shows (a balloon on Windows).
struct TrayNotice {
  std::string title;
  std::string text;
};

// A question with two buttons; `accept` is the answer true.
struct TwoWayQuestion {
  std::string caption;
  std::string text;
  std::string accept;
  std::string reject;
};

// The exit question: "确 定" ends the program. `runNote` is said first while a run is going.
struct ExitQuestion {
  std::string caption;
  std::string text;
  std::string runNote;  // empty: no run is going
  std::string accept;
  std::string reject;
};

// The exit question as it is asked while a run is going (`runActive`) or not.
ExitQuestion ExitQuestionFor(bool runActive);

// The page-range window of a long listing. The window calls `confirm` with the two boxes' texts:
// an empty answer accepts the range and closes it, any other is the error to show and it stays
// open. Its close box and Escape call `closed`.
struct PageRangeQuestion {
  std::string caption;
  std::string note;
  std::function<std::string(const std::string& first, const std::string& last)> confirm;
  std::function<void()> closed;
};

// What a window does for the program. Every text is UTF-8 and every path file-name bytes. A window
// calls the program on its UI thread only, and the program calls the window there only: work of
// other threads reaches the window through Post. Questions and choices are answered by callback,
// now or later, from the window's event loop (never from a loop nested in the call); a window that
// goes away before answering drops the callback uncalled.
class DesktopView {
 public:
  virtual ~DesktopView() = default;

  // Runs `call` on the UI thread after every call posted before it. May be called from any thread,
  // also after the program's objects have started to go; the program guards its own lifetime.
  virtual void Post(std::function<void()> call) = 0;

  // The mode: the banner's picture (1 to 5) and text, the address box's label.
  virtual void ShowBanner(int picture, const std::string& text) = 0;
  virtual void ShowAddressLabel(const std::string& text) = 0;
  virtual void ShowAddressText(const std::string& text) = 0;
  virtual void ShowTab(Tab tab) = 0;
  // The header action shown as chosen (1 to 6).
  virtual void SelectHeaderAction(int number) = 0;

  virtual void ShowControls(const ControlStates& states) = 0;
  // The save-path box's text.
  virtual void ShowPackagePath(const std::string& text) = 0;
  // The rows changed as a whole (deleted, replaced, reordered); the selection goes.
  virtual void ShowListReset(int rowCount) = 0;
  // `count` rows were appended at `first`.
  virtual void ShowRowsAppended(int first, int count) = 0;
  // The row at `index` shows as selected (a row the run has written).
  virtual void ShowRowSelected(int index) = 0;
  // The count beside "宝贝数：".
  virtual void ShowCount(int rows) = 0;
  // "复制结果" can open the last completion window again.
  virtual void ShowCompletionButton() = 0;

  // Appends a line (no line break) to the operation log, which shows its last kLogShownLines lines.
  virtual void AppendLogLine(const std::string& line) = 0;

  // A message box with one button; `done` (may be empty) when it is closed.
  virtual void ShowMessage(const std::string& caption, const std::string& text, std::function<void()> done) = 0;
  virtual void AskYesNoCancel(const std::string& caption, const std::string& text,
                              std::function<void(Answer)> answered) = 0;
  virtual void AskTwoWay(const TwoWayQuestion& question, std::function<void(bool accepted)> answered) = 0;
  virtual void AskExit(const ExitQuestion& question, std::function<void(bool confirmed)> answered) = 0;
  virtual void AskPageRange(PageRangeQuestion question) = 0;
  // Closes the page-range window, when one is open, without calling its `closed`.
  virtual void ClosePageRange() = 0;

  // A file to read or to write; an empty path when the seller cancelled. `filter` names the kind
  // ("宝贝列表文件"), `suffix` its extension without the dot, added to a written name without one.
  virtual void ChooseFileToOpen(const std::string& filter, const std::string& suffix,
                                std::function<void(const std::string& path)> chosen) = 0;
  virtual void ChooseFileToSave(const std::string& filter, const std::string& suffix,
                                std::function<void(const std::string& path)> chosen) = 0;
  // Opens a web address (http/https) or a local file or folder (a path) with the system's program;
  // false when nothing could open it.
  virtual bool OpenWithSystem(const std::string& addressOrPath) = 0;
  virtual void CopyToClipboard(const std::string& text) = 0;

  // Fills the settings page's controls; the window reports no change while it does.
  virtual void ShowSettings(const SettingsFields& fields) = 0;

  // The main window closes for good, is hidden or is minimised.
  virtual void CloseMainWindow(CloseAction action) = 0;

  // The notice on the collection page that the program has too few application keys to generate,
  // with its button to the key page ("设置应用密钥"); an empty text hides it. A window without one
  // still has the line in the log.
  virtual void ShowKeysNotice(const std::string& text) { (void)text; }
  // Fills the "应用密钥" page; the window reports no change while it does.
  virtual void ShowKeyPage(const KeyPageFields& fields) { (void)fields; }
  // Opens the "应用密钥" page; a window without one shows the "配置" tab.
  virtual void OpenKeyPage() { ShowTab(Tab::Settings); }
  // Brings the main window to the front, shown and not minimised (another start asked for it).
  virtual void BringToFront() {}
  // A run's progress outside the window's controls; a window without such a place ignores it.
  virtual void ShowRunBar(const RunBar& bar) { static_cast<void>(bar); }
  // A notice from the tray icon; a window without one ignores it.
  virtual void ShowTrayNotice(const TrayNotice& notice) { static_cast<void>(notice); }
};

}  // namespace vendral::desktop
