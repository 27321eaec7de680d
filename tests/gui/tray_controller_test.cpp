#include "gui/main_window/tray_controller.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include "gui_test_registry.h"

namespace vendral::gui::testing {
namespace {

// A tray that answers as the test says, counting the exit questions and exits.
struct FakeTray {
  bool available = true;
  bool confirm = false;
  int questions = 0;
  int exits = 0;
  TrayHooks Hooks() {
    return {[this] { return available; },
            [this](QWidget*) {
              ++questions;
              return confirm;
            },
            [this] { ++exits; }};
  }
};

class TrayControllerTest : public QObject {
  Q_OBJECT

 private slots:
  void installedIconCarriesTheTitleAsTip() {
    FakeTray tray;
    QWidget window;
    window.setWindowTitle(QString(70, QChar(0x5B9D)));
    TrayController controller(&window, tray.Hooks());
    QVERIFY(!controller.Installed());
    controller.Install();
    QVERIFY(controller.Installed());
    QCOMPARE(controller.Tip(), QString(63, QChar(0x5B9D)));
    QCOMPARE(controller.Menu()->title(), QStringLiteral("系统菜单"));
    const QList<QAction*> items = controller.Menu()->actions();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first()->text(), QStringLiteral("退出程序"));
  }

  void clicksOnTheIcon() {
    FakeTray tray;
    QWidget window;
    TrayController controller(&window, tray.Hooks());
    controller.Install();
    window.show();
    window.hide();

    // A single click, the middle button and the context request leave the hidden window alone.
    for (const auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Context}) {
      controller.HandleActivation(reason);
      QVERIFY(window.isHidden());
    }
    controller.HandleActivation(QSystemTrayIcon::DoubleClick);
    QVERIFY(window.isVisible());
    QVERIFY(!(window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)));

    window.showMaximized();
    controller.HandleActivation(QSystemTrayIcon::DoubleClick);
    QVERIFY(!(window.windowState() & Qt::WindowMaximized));
  }

  void exitItemAsksFirst() {
    FakeTray tray;
    QWidget window;
    TrayController controller(&window, tray.Hooks());
    QAction* exitItem = controller.Menu()->actions().first();
    exitItem->trigger();
    QCOMPARE(tray.questions, 1);
    QCOMPARE(tray.exits, 0);
    tray.confirm = true;
    exitItem->trigger();
    QCOMPARE(tray.questions, 2);
    QCOMPARE(tray.exits, 1);
  }
};

}  // namespace

VENDRAL_GUI_TEST(TrayControllerTest);

}  // namespace vendral::gui::testing

#include "tray_controller_test.moc"
