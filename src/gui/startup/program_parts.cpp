#include "gui/startup/program_parts.h"

#include <QCoreApplication>
#include <QWebEngineProfile>

#include "app/page_settings.h"
#include "app/program_sources.h"
#include "app/system_data_folder.h"
#include "gui/browser/url_opener.h"
#include "gui/main_window/header_bar.h"
#include "gui/main_window/main_window.h"
#include "gui/secondary/completion_window.h"
#include "gui/secondary/exit_confirm_window.h"
#include "gui/secondary/login_window.h"
#include "gui/startup/process_affinity.h"

namespace vendral::gui {

ProgramParts::ProgramParts(const CommandLine& commandLine, Dialogs& dialogs)
    : commandLine_(commandLine), dialogs_(dialogs), skin_(app::ResolveDataFolder(commandLine.dataDir.toStdString())) {}

ProgramParts::~ProgramParts() {
  tray_.reset();     // before the window it watches
  collect_.Set({});  // its requests end before the jar's mirror goes
  mirror_.reset();   // before the profile whose store it watches
}

StartupParts ProgramParts::MakeStartupParts() {
  StartupParts parts{
      .dialogs = dialogs_,
      .collect = collect_,
      .splashStatus = [this](const QString& text, int progress) { splash_.SetStatus(text, progress); },
      .closeSplash = [this] { splash_.close(); },
      .addTray =
          [this](MainWindow& window) {
            // The window is complete here: its skin with the start-up tint, the header left to draw
            // itself, then the tray icon.
            skin_.AttachMainWindow(window, window.SliderArea());
            skin_.ExemptHeader(window.Header());
            window_ = &window;
            TrayHooks hooks;
            // The tray's "退出程序" asks the window's own exit question, which knows about a run and
            // ends the program itself when it is confirmed.
            hooks.confirmExit = [&window](QWidget*) {
              window.RequestExit();
              return false;
            };
            tray_ = std::make_unique<TrayController>(&window, std::move(hooks));
            tray_->Install();
          },
      .restrictProcessors = RestrictToFirstProcessor,
      .exit = [](int status) { QCoreApplication::exit(status); },
      .prepareWindow = [this](const std::string& dataFolder, const desktop::ProgramLinks& links, app::AppState& state,
                              WindowParts& window) { PrepareWindow(dataFolder, links, state, window); }};
  parts.windowParts.confirmExit = &ExitConfirmWindow::Ask;
  parts.windowParts.trayAvailable = [this] { return tray_ && tray_->Available(); };
  parts.windowParts.openUrl = TellingOpener(OpenWithSystem, dialogs_);
  return parts;
}

void ProgramParts::PrepareWindow(const std::string& dataFolder, const desktop::ProgramLinks& links,
                                 app::AppState& state, WindowParts& window) {
  // The profile is this machine's (on Windows it stays out of the roaming folder).
  profile_ = std::make_unique<WebProfile>(QString::fromStdString(app::LocalDataFolder(dataFolder)),
                                          ReadTrustedCertificates(links.CaFile()));
  // Listings, single items and runs share the program's jar; the mirror keeps it and the profile's
  // store alike.
  mirror_ = std::make_unique<CookieMirror>(*profile_->Profile()->cookieStore(), links.Jar());
  pages_.emplace(app::LoadProgramPages(commandLine_.endpoints.toStdString(), dataFolder));
  window.webProfile = profile_->Profile();
  window.helpPage = pages_->HelpPage();
  window.sidePanelPage = pages_->SidePanelPage();
  window.showCompletion = [this, dataFolder](const desktop::Completion& counts) { ShowCompletion(counts, dataFolder); };
  window.openLogin = [this, address = QString::fromStdString(links.LoginPageAddress())](QWidget* parent) {
    // The login page shows what listings collected meanwhile, and its cookies reach the jar.
    mirror_->TakeOverJarChanges();
    LoginWindow login(*profile_, QUrl(address), parent);
    login.exec();
  };
  collect_.Set(links.MakeCollectCommands(state, dataFolder, clock_));
}

void ProgramParts::ShowCompletion(const desktop::Completion& counts, const std::string& dataFolder) {
  auto* completion = new CompletionWindow(counts, *pages_, TellingOpener(OpenWithSystem, dialogs_));
  completion->SetDataFolder(dataFolder);
  completion->setAttribute(Qt::WA_DeleteOnClose);
  // Over the main window, where the seller looks when the run ends, rather than where the desktop
  // puts new windows.
  if (window_ && window_->isVisible()) {
    QRect place = completion->frameGeometry();
    place.moveCenter(window_->frameGeometry().center());
    completion->move(place.topLeft());
  }
  completion->show();
}

}  // namespace vendral::gui
