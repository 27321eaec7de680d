#include <QApplication>
#include <QTest>

#include "gui/windows_test_suites.h"

// One program runs every test class of the secondary windows; WebEngine needs the shared OpenGL
// contexts set before the application object exists. VENDRAL_TEST_SUITE=Name runs only the classes
// whose name contains Name; the other arguments go to QtTest as usual (test functions, -v2, ...).
int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vendral-windows-tests"));
  const QString only = qEnvironmentVariable("VENDRAL_TEST_SUITE");
  int failures = 0;
  for (const auto& makeSuite : vendral::gui::testing::WindowsTestSuites()) {
    const std::unique_ptr<QObject> suite = makeSuite();
    if (!only.isEmpty() && !QString::fromLatin1(suite->metaObject()->className()).contains(only)) continue;
    failures += QTest::qExec(suite.get(), argc, argv);
  }
  return failures == 0 ? 0 : 1;
}
