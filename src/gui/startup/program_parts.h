#pragma once

#include <QPointer>
#include <memory>
#include <optional>

#include "desktop/collect_commands.h"
#include "gui/browser/cookie_mirror.h"
#include "gui/browser/web_profile.h"
#include "gui/help/help_pages.h"
#include "gui/main_window/tray_controller.h"
#include "gui/secondary/splash_window.h"
#include "gui/skin/window_skin.h"
#include "gui/startup/command_line.h"
#include "gui/startup/startup.h"

namespace vendral::gui {

// What the real program adds to the start-up sequence: the splash, the tray icon, the shared
// browser profile with the help pages, the program's cookie jar mirrored with that profile, the
// completion and login windows, the exit question and the collection commands. Lives as long as the
// program's event loop.
class ProgramParts {
 public:
  ProgramParts(const CommandLine& commandLine, Dialogs& dialogs);
  ~ProgramParts();
  ProgramParts(const ProgramParts&) = delete;
  ProgramParts& operator=(const ProgramParts&) = delete;

  StartupParts MakeStartupParts();
  void ShowSplash() { splash_.show(); }

 private:
  void PrepareWindow(const std::string& dataFolder, const desktop::ProgramLinks& links, app::AppState& state,
                     WindowParts& window);
  void ShowCompletion(const desktop::Completion& counts, const std::string& dataFolder);

  const CommandLine& commandLine_;
  Dialogs& dialogs_;
  text::SystemLocalClock clock_;
  WindowSkin skin_;  // mapped before any window, as the engine must be
  SplashWindow splash_;
  desktop::CollectCommandsSlot collect_;
  std::unique_ptr<WebProfile> profile_;
  std::unique_ptr<CookieMirror> mirror_;
  std::optional<HelpPages> pages_;
  std::unique_ptr<TrayController> tray_;
  QPointer<MainWindow> window_;  // the completion window opens over it
};

}  // namespace vendral::gui
