// vendral: the desktop program. Builds the start-up sequence with the program's windows from the
// command line and runs it.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "gui/common/dialogs.h"
#include "gui/main_window/main_window.h"
#include "gui/startup/command_line.h"
#include "gui/startup/program_parts.h"
#include "gui/startup/startup.h"
#include "gui/startup/translations.h"

int main(int argc, char* argv[]) {
  using namespace vendral::gui;
  // --version and --help answer before Qt starts, so they work without a display.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (const QString info = ProgramInfoText(arguments); !info.isEmpty()) {
    std::fputs(info.toLocal8Bit().constData(), stdout);
    return 0;
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // the web views need it before the app
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vendral"));
  QApplication::setQuitOnLastWindowClosed(false);  // a hidden window keeps the program in the tray
  InstallChineseTranslations(app);

  const CommandLine commandLine = ParseCommandLine(app.arguments().mid(1));
  QtDialogs dialogs;
  ProgramParts program(commandLine, dialogs);
  program.ShowSplash();
  Startup startup(commandLine, program.MakeStartupParts());
  QObject::connect(&startup, &Startup::windowShown, &startup, [&startup] {
    // exit(), not quit(): quit() first asks every window to close and gives up when one refuses,
    // and the main window refuses its close box (it hides to the tray) while it is still standing.
    QObject::connect(startup.Window(), &MainWindow::exitConfirmed, qApp, [] { QCoreApplication::exit(0); });
  });
  QTimer::singleShot(0, &startup, &Startup::Begin);
  const int status = QApplication::exec();
  // "确 定" ends the program at once: a run still going is abandoned rather than waited for; what
  // it wrote is whole, since every file is replaced in one step, and the items it finished are in
  // its journal, which the next start offers to continue.
  if (startup.Window() != nullptr && startup.Window()->RunActive()) std::_Exit(status);
  return status;
}
