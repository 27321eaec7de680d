// A run from the window against gated fake items: the three button-state columns, pause, the stop
// question's three answers and the normal end.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "desktop/run_flow.h"
#include "gui/collect/collect_page.h"
#include "gui/collect/item_list_model.h"
#include "gui/common/qt_text.h"
#include "gui/main_window/operation_log.h"
#include "gui_test_registry.h"
#include "gui_test_support.h"
#include "package/package_path.h"
#include "run/run_journal.h"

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
  for (const auto& row : window.Session().List().List().Rows()) ids << QString::fromStdString(row.id);
  return ids;
}

void Fill(gui::MainWindow& window, const QStringList& ids) {
  for (const QString& id : ids)
    window.Session().List().Append({"name-" + id.toStdString(), "", "http://x/" + id.toStdString(), id.toStdString()});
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
    // The button that opens the completion window again shows only once there is one to open.
    QVERIFY(page.completionButton->isHidden());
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
    QCOMPARE(page.pathBox->text(), QString::fromStdString(desktop::PathHint()));
    QCOMPARE(fixture.completions.size(), size_t{1});
    QCOMPARE(fixture.completions[0].totalItems, 4);
    QCOMPARE(fixture.completions[0].successCount, 3);
    QCOMPARE(fixture.completions[0].failureCount, 1);
    QVERIFY(!page.completionButton->isHidden());
    QCOMPARE(page.completionButton->text(), page.completionButton->accessibleName());
    page.completionButton->click();
    QCOMPARE(fixture.completions.size(), size_t{2});
    QVERIFY(window.Log().toPlainText().contains(QStringLiteral("文件写成功！")));
    QVERIFY(window.Session().List().List().Marks().empty());
  }

  // Cancel leaves a paused run paused; No ends it with the list as it was; Yes writes what is done
  // and deletes those rows.
  void StopQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("completions");
    QTest::newRow("No") << static_cast<int>(gui::Answer::No) << QStringList{"ok1", "w1", "w2"} << 0;
    QTest::newRow("Yes") << static_cast<int>(gui::Answer::Yes) << QStringList{"w1", "w2"} << 1;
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

    fixture.dialogs.answers = {gui::Answer::Cancel};
    page.stopButton->click();
    QCOMPARE(fixture.dialogs.questions, QStringList{kStopQuestion});
    guitest::RunQueuedCalls();  // a stop would have reported its phase by now
    QCOMPARE(page.pauseButton->text(), QStringLiteral("继续"));
    QCOMPARE(Enabled(page), kRunning);

    fixture.dialogs.answers = {static_cast<gui::Answer>(answer)};
    page.stopButton->click();
    QTRY_COMPARE(Enabled(page), kIdle);
    QCOMPARE(page.pauseButton->text(), QStringLiteral("暂停"));
    QTEST(Ids(window), "left");
    QTEST(static_cast<int>(fixture.completions.size()), "completions");
    if (!fixture.completions.empty()) {
      QCOMPARE(fixture.completions[0].successCount, 1);
      QCOMPARE(fixture.completions[0].failureCount, 2);
    }
    QVERIFY(window.Session().List().List().Marks().empty());
  }

  // While the stop question is open the workers hold: items that could finish meanwhile do not end
  // the run behind the question; 取消 lets it go on to its normal end.
  void StopQuestionHoldsTheRun() {
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    gui::CollectPage& page = window.Collect();
    Fill(window, {"ok1", "w1", "w2"});
    page.startButton->click();
    QTRY_COMPARE(page.listView->selectionModel()->selectedRows().size(), 1);
    bool endedWhileAsking = true;
    fixture.dialogs.whileAsking = [&] {
      fixture.release = true;  // the waiting items could finish now
      QTest::qWait(200);       // the question stays open this long, the window's events flowing
      endedWhileAsking = !fixture.completions.empty() || Enabled(page) != kRunning;
    };
    fixture.dialogs.answers = {gui::Answer::Cancel};
    page.stopButton->click();
    QVERIFY(!endedWhileAsking);
    QTRY_COMPARE(fixture.completions.size(), size_t{1});
    QCOMPARE(fixture.completions[0].successCount, 3);
    QTRY_COMPARE(Enabled(page), kIdle);
  }

  // A run stopped by a full disk says so in a box naming the file; no completion window opens and
  // every row stays in the list.
  void FullDiskIsReportedInABox() {
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    Fill(window, {"ok1", "s2", "ok3"});
    window.Collect().startButton->click();
    QTRY_COMPARE(fixture.dialogs.messages.size(), 1);
    QVERIFY(fixture.dialogs.messages[0].startsWith(QStringLiteral("提示: 磁盘空间不足或文件夹不可写，生成已停止：")));
    QVERIFY(fixture.dialogs.messages[0].contains(QStringLiteral("/full/s2.tbi")));
    QVERIFY(fixture.completions.empty());
    QCOMPARE(Ids(window).size(), 3);
  }

  // An interrupted run found at start is offered: 是 puts the rows it had left in the list, shows
  // its package in the path box and runs only those; 否 lets its journal go and changes nothing else.
  void InterruptedRunIsOfferedAtStart_data() {
    QTest::addColumn<bool>("resume");
    QTest::newRow("是") << true;
    QTest::newRow("否") << false;
  }
  void InterruptedRunIsOfferedAtStart() {
    QFETCH(bool, resume);
    guitest::WindowFixture fixture;
    const std::string desktop = fixture.folder->path().toStdString() + "/desktop";
    const std::string packagePath = fixture.Path(QStringLiteral("pkg.csv")).toStdString();
    run::JournalHeader header;
    header.packagePath = packagePath;
    header.runRows = {
        {"a1", "1.00", "http://x/1", "1"}, {"a2", "1.00", "http://x/2", "2"}, {"a3", "1.00", "http://x/3", "3"}};
    text::DiskFileStore files;
    run::RunJournal journal(files, run::JournalPathFor(desktop + "-runs", *package::PackageIdentity(packagePath)));
    QVERIFY(!journal.Start(header));
    QVERIFY(!journal.Append({header.runRows[0], "|*|1|*|\r\n", {}}));

    gui::MainWindow& window = fixture.Make();
    fixture.dialogs.confirmAnswer = resume;
    window.OfferInterruptedRuns();
    QCOMPARE(fixture.dialogs.questions.size(), 1);
    QVERIFY(fixture.dialogs.questions[0].contains(QStringLiteral("已完成 1 个宝贝，还有 2 个宝贝没有处理")));
    if (!resume) {
      QVERIFY(!QFile::exists(QString::fromStdString(journal.Path())));
      QCOMPARE(Ids(window), QStringList{});
      return;
    }
    QTRY_COMPARE(fixture.completions.size(), size_t{1});
    QCOMPARE(fixture.completions[0].totalItems, 3);
    QCOMPARE(fixture.completions[0].successCount, 3);
    QTRY_COMPARE(Enabled(window.Collect()), kIdle);
    QCOMPARE(Ids(window), QStringList{});
    QFile written(QString::fromStdString(packagePath));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray rows = written.readAll();
    for (const char* id : {"\"1\"", "\"2\"", "\"3\""}) QCOMPARE(rows.count(id), 1);
  }

  // "确 定" closes the window for good even while a run is going; the program then ends without
  // waiting for the workers, keeping the run's journal for the next start.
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
    // The question says a run is going and what becomes of it.
    QCOMPARE(fixture.dialogs.questions.size(), 1);
    QVERIFY(fixture.dialogs.questions.first().contains(QStringLiteral("正在生成数据包！")));
    QVERIFY(fixture.dialogs.questions.first().contains(QStringLiteral("下次启动程序时可以继续生成")));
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
    fixture.dialogs.answers = {gui::Answer::No};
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
