// Runs the widget test class named as the first argument (all of them without one); further
// arguments go to QtTest.
#include <QApplication>
#include <QTest>
#include <cstdio>

#include "gui_test_registry.h"

namespace vendral::guitest {

std::map<std::string, TestMaker>& Registry() {
  static std::map<std::string, TestMaker> makers;
  return makers;
}

}  // namespace vendral::guitest

int main(int argc, char* argv[]) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  auto& registry = vendral::guitest::Registry();
  QStringList arguments = app.arguments();
  std::string only;
  if (arguments.size() > 1 && !arguments[1].startsWith(QLatin1Char('-'))) {
    only = arguments[1].toStdString();
    arguments.removeAt(1);
    if (!registry.contains(only)) {
      std::fprintf(stderr, "no test class %s\n", only.c_str());
      return 2;
    }
  }
  int failures = 0;
  for (auto& [name, maker] : registry) {
    if (!only.empty() && name != only) continue;
    const std::unique_ptr<QObject> test = maker();
    failures += QTest::qExec(test.get(), arguments);
  }
  return failures == 0 ? 0 : 1;
}
