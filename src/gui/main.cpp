// vendral: the desktop program. Builds the start-up sequence from the command line and runs it.
#include <QApplication>
#include <QTimer>
#include <cstdlib>

#include "gui/collect_actions.h"
#include "gui/command_line.h"
#include "gui/dialogs.h"
#include "gui/main_window.h"
#include "gui/process_affinity.h"
#include "gui/startup.h"

int main(int argc, char* argv[]) {
  using namespace vendral::gui;
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // the web views need it before the app
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vendral"));
  QApplication::setQuitOnLastWindowClosed(false);  // a hidden window keeps the program in the tray

  QtDialogs dialogs;
  CollectActions collect;
  StartupParts parts{
      .dialogs = dialogs, .collect = collect, .restrictProcessors = RestrictToFirstProcessor, .exit = [](int status) {
        QCoreApplication::exit(status);
      }};
  // The close box hides the window only when a tray icon can bring it back; no icon is added here
  // (StartupParts::addTray takes the tray controller), so until one is, the close box minimises.
  parts.windowParts.trayAvailable = [] { return false; };
  Startup startup(ParseCommandLine(app.arguments().mid(1)), std::move(parts));
  QObject::connect(&startup, &Startup::windowShown, &startup, [&startup] {
    QObject::connect(startup.Window(), &MainWindow::exitConfirmed, qApp, &QCoreApplication::quit);
  });
  QTimer::singleShot(0, &startup, &Startup::Begin);
  const int status = QApplication::exec();
  // "确 定" ends the program at once: a run still going is abandoned rather than waited for; what
  // it wrote is whole, since every file is replaced in one step.
  if (startup.Window() != nullptr && startup.Window()->RunActive()) std::_Exit(status);
  return status;
}
