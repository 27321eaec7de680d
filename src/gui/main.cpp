// vendral: the desktop program. Builds the start-up sequence with the program's windows from the
// command line and runs it.
#include <QApplication>
#include <QTimer>
#include <cstdlib>

#include "gui/common/dialogs.h"
#include "gui/main_window/main_window.h"
#include "gui/startup/command_line.h"
#include "gui/startup/program_parts.h"
#include "gui/startup/startup.h"

int main(int argc, char* argv[]) {
  using namespace vendral::gui;
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // the web views need it before the app
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vendral"));
  QApplication::setQuitOnLastWindowClosed(false);  // a hidden window keeps the program in the tray

  const CommandLine commandLine = ParseCommandLine(app.arguments().mid(1));
  QtDialogs dialogs;
  ProgramParts program(commandLine, dialogs);
  program.ShowSplash();
  Startup startup(commandLine, program.MakeStartupParts());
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
