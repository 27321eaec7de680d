#pragma once

#include <memory>
#include <string>

#include "app/app_state.h"
#include "desktop/collect_commands.h"
#include "desktop/startup_flow.h"
#include "text/local_time.h"
#include "win32/main_window.h"
#include "win32/splash_window.h"
#include "win32/ui_queue.h"

namespace vendral::win32 {

// The program's start-up on Windows: the window system's part of the shared start-up sequence: the
// splash until the main window shows; a refused start says why in a box.
class Program final : public desktop::StartupView {
 public:
  explicit Program(desktop::StartupFlow::Places places);
  ~Program() override;

  // Runs the message loop until the program ends; its exit status.
  int Run();

  void Post(std::function<void()> call) override;
  void ShowSplash(const std::string& text, int progress) override;
  void Refuse(const std::string& message, int status) override;
  desktop::DesktopSession& MakeWindow(const desktop::ProgramLinks& links, const std::string& dataFolder,
                                      const std::string& optionsPath, const std::string& logFolder) override;
  void ShowWindowSoon() override;

  bool RunActive() const { return window_ && window_->RunActive(); }
  // The program is about to end at once (a run still going): what the window leaves outside
  // itself goes now.
  void LeaveAtOnce() {
    if (window_) window_->LeaveAtOnce();
  }

 private:
  std::string endpoints_;  // --endpoints, whose [pages] name the help pages
  UiQueue queue_;
  app::AppState state_;
  text::SystemLocalClock clock_;
  desktop::CollectCommandsSlot collect_;
  std::unique_ptr<SplashWindow> splash_;
  std::unique_ptr<MainWindow> window_;
  desktop::StartupFlow flow_;
};

}  // namespace vendral::win32
