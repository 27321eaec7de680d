// A run from the window against gated fake items: the three button-state columns, pause, the stop
// question's three answers and the normal end.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "gui/collect/collect_page.h"
#include "gui/collect/item_list_model.h"
#include "gui/common/qt_text.h"
#include "gui/main_window/operation_log.h"
#include "gui_test_registry.h"
#include "gui_test_support.h"

using namespace vendral;

namespace {

// Which of the state-table controls are enabled, as one line.
QString Enabled(gui::CollectPage& page) {
  QStringList on;
  for (QWidget* control : {static_cast<QWidget*>(page.addButton), static_cast<QWidget*>(page.importButton),
                           static_cast<QWidget*>(page.pathButton), static_cast<QWidget*>(page.listView),
                           static_cast<QWidget*>(page.deleteButton), static_cast<QWidget*>(page.clearButton),
                           static_cast<QWidget*>(page.startButton), static_cast<QWidget*>(page.pauseButton),
                           static_cast<QWidget*>(page.stopButton), static_cast<QWidget*>(page.exportButton)})
    if (control->isEnabled()) on << control->objectName();
  return on.join(QLatin1Char(' '));
}

const QString kIdle = QStringLiteral("添加到列表 添加到列表1 添加到列表2 超级列表框1 按钮6 按钮7 开始 导出列表");
const QString kRunning = QStringLiteral("暂停按钮 停止按钮 导出列表");
const QString kStopQuestion = QStringLiteral(
    "是否将已完成的宝贝生成数据包！: 点< 是 >---中止并将已完成的宝贝生成数据包！\r\n\r\n点< 否 >---直接中止！\r\n\r\n"
    "点<取消>---不中止返回继续处理！");

QStringList Ids(gui::MainWindow& window) {
  QStringList ids;
  for (const auto& row : window.Model().List().Rows()) ids << QString::fromStdString(row.id);
  return ids;
}

void Fill(gui::MainWindow& window, const QStringList& ids) {
  for (const QString& id : ids)
    window.Model().Append({"name-" + id.toStdString(), "", "http://x/" + id.toStdString(), id.toStdString()});
}

}  // namespace

class RunWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void NormalEndDeletesTheWrittenRows() {
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    gui::CollectPage& page = window.Collect();
    QCOMPARE(Enabled(page), kIdle);
    Fill(window, {"ok1", "", "w1", "f1", "ok2"});
    page.startButton->click();
    QTRY_COMPARE(Enabled(page), kRunning);
    QCOMPARE(page.pauseButton->text(), QStringLiteral("暂停"));
    QCOMPARE(Ids(window), (QStringList{"ok1", "w1", "f1", "ok2"}));  // the row without an id is gone
    QCOMPARE(page.countLabel->text(), QStringLiteral("4"));
    QVERIFY(page.pathBox->text().endsWith(QStringLiteral(".csv")));
    // The written rows show as selected while the run goes on.
    QTRY_COMPARE(page.listView->selectionModel()->selectedRows().size(), 2);

    page.pauseButton->click();
    QTRY_COMPARE(page.pauseButton->text(), QStringLiteral("继续"));
    QCOMPARE(page.pauseButton->accessibleName(), QStringLiteral("继续"));
    QCOMPARE(Enabled(page), kRunning);
    page.pauseButton->click();
    QTRY_COMPARE(page.pauseButton->text(), QStringLiteral("暂停"));

    fixture.release = true;
    QTRY_COMPARE(Enabled(page), kIdle);
    QCOMPARE(Ids(window), QStringList{"f1"});
    QCOMPARE(page.countLabel->text(), QStringLiteral("1"));
    QCOMPARE(page.pathBox->text(), gui::CollectPage::PathHint());
    QCOMPARE(fixture.completions.size(), size_t{1});
    QCOMPARE(fixture.completions[0].totalItems, 4);
    QCOMPARE(fixture.completions[0].successCount, 3);
    QCOMPARE(fixture.completions[0].failureCount, 1);
    QVERIFY(window.Log().toPlainText().contains(QStringLiteral("文件写成功！")));
    QVERIFY(window.Model().List().Marks().empty());
  }

  // Cancel leaves a paused run paused; No ends it with the list as it was; Yes writes what is done
  // and deletes those rows.
  void StopQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("completions");
    QTest::newRow("No") << static_cast<int>(app::Answer::No) << QStringList{"ok1", "w1", "w2"} << 0;
    QTest::newRow("Yes") << static_cast<int>(app::Answer::Yes) << QStringList{"w1", "w2"} << 1;
  }
  void StopQuestion() {
    QFETCH(int, answer);
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    gui::CollectPage& page = window.Collect();
    Fill(window, {"ok1", "w1", "w2"});
    page.startButton->click();
    QTRY_COMPARE(page.listView->selectionModel()->selectedRows().size(), 1);
    page.pauseButton->click();
    QTRY_COMPARE(page.pauseButton->text(), QStringLiteral("继续"));

    fixture.dialogs.answers = {app::Answer::Cancel};
    page.stopButton->click();
    QCOMPARE(fixture.dialogs.questions, QStringList{kStopQuestion});
    guitest::RunQueuedCalls();  // a stop would have reported its phase by now
    QCOMPARE(page.pauseButton->text(), QStringLiteral("继续"));
    QCOMPARE(Enabled(page), kRunning);

    fixture.dialogs.answers = {static_cast<app::Answer>(answer)};
    page.stopButton->click();
    QTRY_COMPARE(Enabled(page), kIdle);
    QCOMPARE(page.pauseButton->text(), QStringLiteral("暂停"));
    QTEST(Ids(window), "left");
    QTEST(static_cast<int>(fixture.completions.size()), "completions");
    if (!fixture.completions.empty()) {
      QCOMPARE(fixture.completions[0].successCount, 1);
      QCOMPARE(fixture.completions[0].failureCount, 2);
    }
    QVERIFY(window.Model().List().Marks().empty());
  }

  // "确 定" closes the window for good even while a run is going; the program then ends without
  // waiting for the workers.
  void ExitDuringARun() {
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    window.show();
    Fill(window, {"w1"});
    window.Collect().startButton->click();
    QTRY_COMPARE(Enabled(window.Collect()), kRunning);
    QSignalSpy exits(&window, &gui::MainWindow::exitConfirmed);
    fixture.dialogs.confirmAnswer = true;
    window.SetMode(6);
    QCOMPARE(exits.count(), 1);
    QVERIFY(!window.isVisible());
    QVERIFY(window.RunActive());
  }

  // A stop during a run keeps the window answering: a second run starts afterwards.
  void SecondRunAfterAStop() {
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    gui::CollectPage& page = window.Collect();
    Fill(window, {"w1"});
    page.startButton->click();
    QTRY_COMPARE(Enabled(page), kRunning);
    fixture.dialogs.answers = {app::Answer::No};
    page.stopButton->click();
    QTRY_COMPARE(Enabled(page), kIdle);
    fixture.release = true;
    page.startButton->click();
    QTRY_COMPARE(fixture.completions.size(), size_t{1});
    QTRY_COMPARE(Enabled(page), kIdle);
    QCOMPARE(Ids(window), QStringList{});
  }
};

VENDRAL_GUI_TEST(RunWindowTest);
#include "run_window_test.moc"
