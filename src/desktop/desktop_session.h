#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "desktop/collect_commands.h"
#include "desktop/desktop_view.h"
#include "desktop/guarded_call.h"
#include "desktop/item_list_flow.h"
#include "desktop/key_page.h"
#include "desktop/operation_log.h"
#include "desktop/run_flow.h"
#include "desktop/run_wiring.h"
#include "desktop/settings_page.h"
#include "desktop/single_instance.h"
#include "text/local_time.h"

namespace vendral::desktop {

// What the main window's behaviour is built from; tests pass fakes for the run and the commands.
struct SessionParts {
  app::AppState& state;
  DesktopView& view;
  CollectCommands& collect;
  RunWiringFactory makeRun;
  const text::LocalClock& clock;
  // The folder of the operation log's daily files (file-name bytes); empty: the log is kept nowhere
  // but in the window.
  std::string logFolder{};
  // Opens the completion window of a finished run; empty: a message box with the three counts.
  std::function<void(const Completion&)> showCompletion{};
  // Whether a tray icon can bring a hidden window back; empty: no tray.
  std::function<bool()> trayAvailable{};
  // The program ends (after a confirmed exit, also from the tray).
  std::function<void()> exitConfirmed{};
  // The options file the settings page loads and saves (file-name bytes).
  std::string optionsPath{};
};

// The main window's behaviour, whatever window shows it: the six header actions and the mode they
// set, "添加到列表", the list and its commands, the run, the exit question and the close box. The
// window binds its controls to these calls and shows what it is told through DesktopView.
class DesktopSession {
 public:
  explicit DesktopSession(SessionParts parts);
  ~DesktopSession();

  // The window is shown at start, the configuration service having answered `serviceCount` pairs
  // (0 when the keys are the seller's own, from a file): the upgrade notice when the service says so
  // (three pairs), then the offer to continue interrupted runs (once there are keys).
  void WindowShown(size_t serviceCount);

  // Start-up read the application keys: they are the ones in use and the key page shows them. When
  // they are too few, the log says so in its first line and the collection page shows a notice with
  // its way to the key page; everything but generating works as usual.
  void KeysLoaded(const app::KeyLoad& load, KeyPage::Store store);
  // Another start of the program on this data folder: the window comes forward and adds the rows of
  // the list file it was given (a run going leaves the list alone and says so).
  void LaterStart(const HandOver& handOver);

  // One of the six header actions (1 to 6), from the header, "功能菜单" or Ctrl+1..6.
  void ChooseAction(int number);
  // The address box: a press clears a placeholder; leaving it empty writes the mode's back.
  void AddressPressed(const std::string& text);
  void AddressLeft(const std::string& text);
  // "添加到列表" with the box's text as typed.
  void AddToList(const std::string& boxText);
  // "用EXCEL打开宝贝列表".
  void ShowInSpreadsheet();
  // An entry of "列表菜单" or a key of the list: `currentRow` is the row the seller pointed at (-1:
  // none), `selectedRows` the list's selection.
  void RunListCommand(ListCommand command, int currentRow, const std::vector<int>& selectedRows);
  // "打开操作记录文件夹" (only when the log has a folder).
  void OpenLogFolder();

  // The exit question (saying what becomes of a run when one is going); on "确 定" the program ends.
  void RequestExit();
  // The close box: after a confirmed exit the window closes; otherwise it is hidden when a tray
  // icon can bring it back, else minimised (the program ends only through the exit question). The
  // first time it hides the window, the tray icon says where the program went.
  void CloseBoxClicked();
  bool ExitConfirmed() const { return exitConfirmed_; }
  // The exit is confirmed (by the question, or the tray's): the window closes for good.
  void ExitNow();

  // Whether the log has a folder, which "功能菜单" offers to open.
  bool LogHasFolder() const { return !log_.Folder().empty(); }

  ItemListFlow& List() { return list_; }
  RunFlow& Run() { return *run_; }
  OperationLog& Log() { return log_; }
  SettingsPage& Settings() { return settings_; }
  KeyPage& Keys() { return keys_; }

 private:
  CollectTarget MakeTarget();
  // Whether the keys are enough for a run; keys saved during a run become the state's here.
  bool HaveKeys();
  void KeysMissing();
  void KeysSaved();
  void OfferInterruptedRuns();

  SessionParts parts_;
  std::shared_ptr<PostGate> post_;
  OperationLog log_;
  SettingsPage settings_;
  ItemListFlow list_;
  KeyPage keys_;
  std::unique_ptr<RunFlow> run_;
  bool keysPending_ = false;   // keys saved during a run, taken into the state when the next starts
  bool offerWaiting_ = false;  // interrupted runs wait for keys before they are offered
  bool exitConfirmed_ = false;
  bool askingExit_ = false;
  bool trayNoticeShown_ = false;
  CallGuard guard_;
};

}  // namespace vendral::desktop
