#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "desktop/desktop_session.h"
#include "desktop/guarded_call.h"
#include "desktop/program_links.h"

namespace vendral::desktop {

// What start-up asks of the window system: the splash, the box that ends a refused start, the main
// window, and the way to the UI thread.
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
};

// The start-up sequence, whatever window: the command line's places, the endpoints, the splash
// steps, the credential list off the UI thread (fewer than two pairs end the program with status 3),
// the main window with its settings and the list file of the command line, then, once the window
// shows, the upgrade notice and the offer to continue an interrupted run.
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
  static constexpr int kCredentialFailureStatus = 3;

  StartupFlow(StartupView& view, app::AppState& state, Places places);
  // Waits for a credential list still being read.
  ~StartupFlow();

  // Starts the sequence; call it from the running event loop.
  void Begin();
  // The main window is on the screen.
  void WindowShown();

  const std::string& DataFolder() const { return dataFolder_; }
  // The endpoints in use and the program's cookie jar; null before Begin read them.
  const ProgramLinks* Links() const { return links_ ? &*links_ : nullptr; }

 private:
  void OnCredentials(std::vector<app::Credential> credentials);

  StartupView& view_;
  app::AppState& state_;
  Places places_;
  std::string dataFolder_;
  std::optional<ProgramLinks> links_;
  DesktopSession* session_ = nullptr;
  std::thread credentialLoader_;
  CallGuard guard_;
};

}  // namespace vendral::desktop
