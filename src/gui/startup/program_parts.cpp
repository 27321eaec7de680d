#include "gui/startup/program_parts.h"

#include <QCoreApplication>

#include "app/page_settings.h"
#include "app/program_sources.h"
#include "gui/main_window/header_bar.h"
#include "app/package_generator.h"
#include "gui/windows/completion_window.h"
#include "gui/windows/exit_confirm_window.h"
#include "gui/windows/login_window.h"
#include "gui/main_window/main_window.h"
#include "gui/startup/process_affinity.h"
#include "gui/windows/url_opener.h"
#include "gui/collect/window_collect_actions.h"

namespace vendral::gui {

ProgramParts::ProgramParts(const CommandLine& commandLine, Dialogs& dialogs)
    : commandLine_(commandLine), dialogs_(dialogs), skin_(app::ResolveDataFolder(commandLine.dataDir.toStdString())) {}

ProgramParts::~ProgramParts() {
  tray_.reset();     // before the window it watches
  collect_.Set({});  // its browser page belongs to the profile, which goes last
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
            skin_.AttachMainWindow(window);
            skin_.ExemptHeader(window.Header());
            TrayHooks hooks;
            hooks.exit = [&window] { window.ExitNow(); };
            tray_ = std::make_unique<TrayController>(&window, std::move(hooks));
            tray_->Install();
          },
      .restrictProcessors = RestrictToFirstProcessor,
      .exit = [](int status) { QCoreApplication::exit(status); },
      .prepareWindow =
          [this](const std::string& dataFolder, const net::EndpointSettings& endpoints, app::AppState& state,
                 WindowParts& window) { PrepareWindow(dataFolder, endpoints, state, window); }};
  parts.windowParts.confirmExit = &ExitConfirmWindow::Confirm;
  parts.windowParts.trayAvailable = [this] { return tray_ && tray_->Available(); };
  return parts;
}

void ProgramParts::PrepareWindow(const std::string& dataFolder, const net::EndpointSettings& endpoints,
                                 app::AppState& state, WindowParts& window) {
  profile_ = std::make_unique<WebProfile>(QString::fromStdString(dataFolder), ReadTrustedCertificates(endpoints.caFile));
  pages_.emplace(app::LoadProgramPages(commandLine_.endpoints.toStdString(), dataFolder));
  window.webProfile = profile_->Profile();
  window.helpPage = pages_->HelpPage();
  window.sidePanelPage = pages_->SidePanelPage();
  window.showCompletion = [this](const package::CompletionData& counts) {
    auto* completion = new CompletionWindow(counts, *pages_);
    completion->setAttribute(Qt::WA_DeleteOnClose);
    completion->show();
  };
  window.openLogin = [this, endpoints](QWidget* parent) {
    LoginWindow login(*profile_, endpoints, parent);
    login.exec();
  };
  collect_.Set(std::make_unique<WindowCollectActions>(WindowCollectActions::Setup{
      .state = state,
      .net = app::MakeNetContext(endpoints, nullptr),
      .endpoints = endpoints,
      .dataFolder = dataFolder,
      .makeListingPage = [this](QObject* parent) { return profile_->NewPage(parent); },
      .clock = clock_,
      .openFile = OpenWithSystem,
  }));
}

}  // namespace vendral::gui
