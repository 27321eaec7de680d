#include "gui/windows/tray_controller.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include "gui/main_window/close_box.h"
#include "gui_test_registry.h"
#include "text/gbk_codec.h"

namespace vendral::gui::testing {
namespace {

size_t GbkBytes(const QString& text) {
  return vendral::text::Utf8ToGbk(text.toUtf8().toStdString()).size();
}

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
  void tipIsCutTo127GbkBytes_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("tip");
    const QString ascii127(127, QLatin1Char('a'));
    const QString chinese63 = QString(63, QChar(0x5B9D));  // 宝: two bytes in GBK
    QTest::newRow("short title unchanged") << QStringLiteral("Vendral V3.51") << QStringLiteral("Vendral V3.51");
    QTest::newRow("ASCII at 127 bytes") << ascii127 << ascii127;
    QTest::newRow("ASCII at 128 bytes") << ascii127 + QLatin1Char('b') << ascii127;
    // 63 Chinese characters are 126 bytes; one more byte fits, a whole character does not.
    QTest::newRow("Chinese ends at 126") << chinese63 + QStringLiteral("宝宝") << chinese63;
    QTest::newRow("ASCII fills byte 127") << chinese63 + QStringLiteral("a宝") << chinese63 + QLatin1Char('a');
    QTest::newRow("odd start keeps 127") << QStringLiteral("V") + chinese63 + QStringLiteral("宝")
                                         << QStringLiteral("V") + chinese63;
    // A character GBK lacks counts as one byte ("?"), and the title keeps the character itself.
    QTest::newRow("character outside GBK")
        << QStringLiteral("😀") + QString(63, QChar(0x5B9D)) + QStringLiteral("宝") << QStringLiteral("😀") + chinese63;
  }

  void tipIsCutTo127GbkBytes() {
    QFETCH(QString, title);
    QFETCH(QString, tip);
    const QString cut = TrayController::TipFor(title);
    QCOMPARE(cut, tip);
    QVERIFY(GbkBytes(cut) <= 127);
  }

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

  // The close box's one rule, which the main window's closeEvent calls, asked with this tray's
  // availability.
  void closeBoxFollowsTheTray_data() {
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<bool>("exitConfirmed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("minimised");
    QTest::newRow("tray: hidden") << true << false << false << true << false;
    // Without a tray nothing could bring a hidden window back, so it is minimised instead.
    QTest::newRow("no tray: minimised") << false << false << false << false << true;
    QTest::newRow("confirmed exit, tray: closes") << true << true << true << false << false;
    QTest::newRow("confirmed exit, no tray: closes") << false << true << true << false << false;
  }

  void closeBoxFollowsTheTray() {
    QFETCH(bool, trayAvailable);
    QFETCH(bool, exitConfirmed);
    FakeTray tray;
    tray.available = trayAvailable;
    QWidget window;
    TrayController controller(&window, tray.Hooks());
    window.show();
    QCloseEvent close;
    HandleCloseBox(window, close, exitConfirmed, [&controller] { return controller.Available(); });
    QTEST(close.isAccepted(), "accepted");
    QTEST(window.isHidden(), "hidden");
    QTEST(window.isMinimized(), "minimised");
  }
};

}  // namespace

VENDRAL_GUI_TEST(TrayControllerTest);

}  // namespace vendral::gui::testing

#include "tray_controller_test.moc"
