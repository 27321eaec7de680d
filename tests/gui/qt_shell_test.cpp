// QtShell hands every report to the UI thread without making the reporting thread wait, in the
// order each thread made them, and turns the core's bytes into text there.
#include "gui/common/qt_shell.h"

#include <QSignalSpy>
#include <QTest>
#include <map>
#include <thread>

#include "gui/common/qt_text.h"
#include "gui_test_registry.h"
#include "gui_test_support.h"

using namespace vendral;

class QtShellTest : public QObject {
  Q_OBJECT

 private slots:
  void KeepsEachThreadsOrderWithoutBlocking() {
    gui::QtShell shell;
    QStringList lines;
    std::vector<collect::RowKey> rows;
    connect(&shell, &gui::QtShell::logAppended, this, [&](const QString& line) { lines << line; });
    connect(&shell, &gui::QtShell::rowSucceeded, this, [&](collect::RowKey row) { rows.push_back(row); });
    constexpr int kThreads = 5;
    constexpr int kReports = 200;
    std::vector<std::thread> workers;
    // The UI thread does not process events while the workers report: they finish all the same.
    for (int worker = 0; worker < kThreads; ++worker)
      workers.emplace_back([&shell, worker] {
        for (int i = 0; i < kReports; ++i) {
          shell.AppendLog("w" + std::to_string(worker) + " " + std::to_string(i) + "\r\n");
          shell.RowSucceeded(static_cast<collect::RowKey>(worker * 1000 + i));
        }
      });
    for (auto& worker : workers) worker.join();
    QVERIFY(lines.isEmpty());
    QTRY_COMPARE(lines.size(), kThreads * kReports);
    QCOMPARE(rows.size(), size_t{kThreads * kReports});
    std::map<QString, int> nextLine;
    for (const QString& line : lines) {
      const QStringList parts = line.split(QLatin1Char(' '));
      QCOMPARE(parts[1].toInt(), nextLine[parts[0]]++);
    }
    std::map<int, int> nextRow;
    for (collect::RowKey row : rows) {
      const int worker = static_cast<int>(row / 1000);
      QCOMPARE(static_cast<int>(row % 1000), nextRow[worker]++);
    }
  }

  // A GBK line arrives as text without its CR LF, a path as the file name it is.
  void ConvertsTheCoresBytesOnTheUiThread() {
    gui::QtShell shell;
    QSignalSpy logged(&shell, &gui::QtShell::logAppended);
    QSignalSpy paths(&shell, &gui::QtShell::packagePathChanged);
    std::thread worker([&] {
      shell.AppendLog(gui::ToGbk(QStringLiteral("2014年12月16日  去除空ID宝贝\r\n")));
      shell.PackagePathChanged("/home/u/\xe6\x95\xb0/csv1.csv");  // file-name bytes: UTF-8 here
    });
    worker.join();
    QTRY_COMPARE(logged.count(), 1);
    QCOMPARE(logged[0][0].toString(), QStringLiteral("2014年12月16日  去除空ID宝贝"));
    QTRY_COMPARE(paths.count(), 1);
    QCOMPARE(paths[0][0].toString(), QStringLiteral("/home/u/数/csv1.csv"));
  }
};

VENDRAL_GUI_TEST(QtShellTest);
#include "qt_shell_test.moc"
