#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/data_folder_move.h"
#include "app/key_store.h"
#include "desktop/desktop_session.h"
#include "desktop/guarded_call.h"
#include "desktop/program_links.h"
#include "desktop/single_instance.h"
#include "text/file_lock.h"

namespace vendral::desktop {

// What start-up asks of the window system: the splash, the box that ends a refused start, the main
// window, the way to the UI thread, and the talk between a running copy and a later start.
class StartupView {
 public:
  virtual ~StartupView() = default;
  // Runs `call` on the UI thread; may be called from any thread.
  virtual void Post(std::function<void()> call) = 0;
  virtual void ShowSplash(const std::string& text, int progress) = 0;
  // Says `message` in a box; once it is closed the splash goes and the program ends with `status`.
  virtual void Refuse(const std::string& message, int status) = 0;
  // Builds the main window (not shown yet) and returns its behaviour.
  virtual DesktopSession& MakeWindow(const ProgramLinks& links, const std::string& dataFolder,
                                     const std::string& optionsPath, const std::string& logFolder) = 0;
  // Shows the main window once the splash has stood a moment; then calls WindowShown.
  virtual void ShowWindowSoon() = 0;

  // Another copy of the program runs on this data folder: hand it `message` at the address of
  // `localFolder` (InstanceSocketPath) and end once it has taken it; when it does not, say
  // RunningCopySilentText and end. A window system that cannot reach the other copy says that it
  // runs and ends.
  virtual void HandOverToRunningCopy(const std::string& localFolder, const std::string& message) {
    (void)localFolder;
    (void)message;
    Refuse(RunningCopyText(), 0);
  }
  // This copy is the first on the data folder: listen at the address of `localFolder` for later
  // starts and hand each one's message to `arrived` on the UI thread. A window system without a way
  // to listen leaves later starts to HandOverToRunningCopy's answer.
  virtual void ListenForLaterStarts(const std::string& localFolder,
                                    std::function<void(const std::string& message)> arrived) {
    (void)localFolder;
    (void)arrived;
  }
  // What a later start says when it cannot hand its request over.
  static std::string RunningCopyText();
};

// The start-up sequence, whatever window: the command line's places, one running copy per data
// folder (a later start hands its list to the first and ends), this machine's files of an older
// layout moved, the endpoints, the splash steps, the application keys off the UI thread, the main
// window with its settings, the keys (too few: said in the log and on the collection page, and the
// window opens all the same) and the list file of the command line, then, once the window shows,
// the upgrade notice and the offer to continue an interrupted run.
class StartupFlow {
 public:
  struct Places {
    std::string dataDir{};           // --data-dir (file-name bytes); empty: the default data folder
    std::string endpoints{};         // --endpoints; empty: the data folder's or the built-in ones
    std::string credentials{};       // --credentials; empty: the data folder's or the service
    std::string listFile{};          // --list; empty: none
    std::string commandLineError{};  // why the command line was refused (UTF-8); empty: it was not
  };
  static constexpr int kBadArgumentsStatus = 2;

  StartupFlow(StartupView& view, app::AppState& state, Places places);
  // Waits for a credential list still being read.
  ~StartupFlow();

  // Starts the sequence; call it from the running event loop.
  void Begin();
  // The main window is on the screen.
  void WindowShown();

  const std::string& DataFolder() const { return dataFolder_; }
  // The folder of this machine's files (logs, journals, caches, the browser profile).
  const std::string& LocalFolder() const { return localFolder_; }
  // The endpoints in use and the program's cookie jar; null before Begin read them.
  const ProgramLinks* Links() const { return links_ ? &*links_ : nullptr; }

 private:
  void OnKeys(app::KeyLoad keys);
  void LaterStart(const std::string& message);
  void LogFolderMove();

  StartupView& view_;
  app::AppState& state_;
  Places places_;
  std::string dataFolder_;
  std::string localFolder_;
  std::string keySource_;
  size_t serviceCount_ = 0;  // the pairs a configuration service answered; 0 for the seller's own
  text::FileLock instance_;  // held while this is the data folder's running copy
  app::FolderMove moved_;
  std::vector<HandOver> laterStarts_;  // arrived before the window stood
  std::optional<ProgramLinks> links_;
  DesktopSession* session_ = nullptr;
  bool shown_ = false;
  std::thread credentialLoader_;
  CallGuard guard_;
};

}  // namespace vendral::desktop
